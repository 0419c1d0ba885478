#include "ZBKnowledgePointModel.h"

const ClassInfo& ZBKnowledgePointModel::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info =
        ClassBuilder<ZBKnowledgePointModel>("ZBKnowledgePointModel", &ZBModel::staticClassInfo())
            .text("knowledgeId", &ZBKnowledgePointModel::knowledgeId_)
            .text("subject", &ZBKnowledgePointModel::subject_)
            .text("name", &ZBKnowledgePointModel::name_)
            .number("level", &ZBKnowledgePointModel::level_)
            .number("chance", &ZBKnowledgePointModel::chance_)
            .number("score", &ZBKnowledgePointModel::score_)
            .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBKnowledgePointModel::staticClassInfo());
}  // namespace
