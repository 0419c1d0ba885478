#pragma once
// ZBProblemObjBlocks: the sub-questions of a problem, as parallel lists by sub-question: its type name,
// its stem with options, its right answer (parts, each a list of items), its worked solution and its
// explanation. Wire form {"types": [text], "stems": [sub-stem], "answers": [[[item]]], "solutions":
// [[item]], "explanations": [[item]]}. A missing key gives an empty list; an element of the wrong kind
// keeps its place as an empty one, so the lists stay parallel.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <string>
#include <vector>

#include "Value.h"
#include "ZBPracticeProblemItem.h"
#include "ZBProblemObjSubStem.h"

class ZBProblemObjBlocks {
public:
    using ItemLists = std::vector<ZBPracticeProblemItems>;

    static std::shared_ptr<ZBProblemObjBlocks> modelWithJSON(const Value& object);

    const std::vector<std::string>& types() const { return types_; }
    void setTypes(std::vector<std::string> value) { types_ = std::move(value); }
    const std::vector<std::shared_ptr<ZBProblemObjSubStem>>& stems() const { return stems_; }
    void setStems(std::vector<std::shared_ptr<ZBProblemObjSubStem>> value) { stems_ = std::move(value); }
    // Per sub-question, per part, the items.
    const std::vector<ItemLists>& answers() const { return answers_; }
    void setAnswers(std::vector<ItemLists> value) { answers_ = std::move(value); }
    const ItemLists& solutions() const { return solutions_; }
    void setSolutions(ItemLists value) { solutions_ = std::move(value); }
    const ItemLists& explanations() const { return explanations_; }
    void setExplanations(ItemLists value) { explanations_ = std::move(value); }

private:
    std::vector<std::string> types_;
    std::vector<std::shared_ptr<ZBProblemObjSubStem>> stems_;
    std::vector<ItemLists> answers_;
    ItemLists solutions_;
    ItemLists explanations_;
};
