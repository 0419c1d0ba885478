#pragma once
// ZBPracticeProblemObjModel: the content of a problem (under "questionObj" of a problem, or
// "questionAnswerObj" of an analysis): the main stem ("description"), the sub-questions ("blocks"), the
// knowledge points, the source papers ("refer_exampapers") and the comment. The other keys of the content
// object are read but not used by the practice side. `blocks` is null when the object has no dictionary
// under "blocks".
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBPracticeProblemItem.h"
#include "ZBProblemObjBlocks.h"
#include "ZBProblemObjKnowledge.h"
#include "ZBProblemObjReference.h"

class ZBPracticeProblemObjModel {
public:
    static std::shared_ptr<ZBPracticeProblemObjModel> modelWithJSON(const Value& object);

    const ZBPracticeProblemItems& mainStem() const { return mainStem_; }
    void setMainStem(ZBPracticeProblemItems value) { mainStem_ = std::move(value); }
    const std::optional<std::string>& type() const { return type_; }
    const std::shared_ptr<ZBProblemObjBlocks>& blocks() const { return blocks_; }
    void setBlocks(std::shared_ptr<ZBProblemObjBlocks> value) { blocks_ = std::move(value); }
    const std::vector<std::shared_ptr<ZBProblemObjKnowledge>>& knowledges() const { return knowledges_; }
    const std::vector<std::shared_ptr<ZBProblemObjReference>>& reference() const { return reference_; }
    const ZBPracticeProblemItems& comment() const { return comment_; }
    long long difficulty() const { return difficulty_; }
    long long quality() const { return quality_; }
    const std::optional<std::string>& subject() const { return subject_; }
    const std::optional<std::string>& period() const { return period_; }
    long long id() const { return id_; }
    long long refer_times() const { return referTimes_; }

private:
    ZBPracticeProblemItems mainStem_;
    std::optional<std::string> type_;
    std::shared_ptr<ZBProblemObjBlocks> blocks_;
    std::vector<std::shared_ptr<ZBProblemObjKnowledge>> knowledges_;
    std::vector<std::shared_ptr<ZBProblemObjReference>> reference_;
    ZBPracticeProblemItems comment_;
    long long difficulty_ = 0;
    long long quality_ = 0;
    std::optional<std::string> subject_;
    std::optional<std::string> period_;
    long long id_ = 0;
    long long referTimes_ = 0;
};
