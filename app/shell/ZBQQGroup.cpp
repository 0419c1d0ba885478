#include "ZBQQGroup.h"

const ClassInfo& ZBQQGroup::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info = ClassBuilder<ZBQQGroup>("ZBQQGroup", &ZBModel::staticClassInfo())
                                      .text("groupNumber", &ZBQQGroup::groupNumber_)
                                      .text("groupKey", &ZBQQGroup::groupKey_)
                                      .build();
    return info;
}

namespace {
const ClassRegistration registration(ZBQQGroup::staticClassInfo());
}  // namespace
