#pragma once
// ZBProblemObjSubStem: the stem and the options of one sub-question of a problem. Wire form
// {"stem": [item], "options": {"A": [item], ...}}; a missing or malformed "options" gives no options. The
// options carry no order here; the problem view model sorts their keys.
//
// Threading: a plain value object; not synchronised.
#include <map>
#include <memory>
#include <string>

#include "Value.h"
#include "ZBPracticeProblemItem.h"

class ZBProblemObjSubStem {
public:
    using Options = std::map<std::string, ZBPracticeProblemItems>;

    static std::shared_ptr<ZBProblemObjSubStem> modelWithJSON(const Value& object);

    const ZBPracticeProblemItems& stem() const { return stem_; }
    void setStem(ZBPracticeProblemItems value) { stem_ = std::move(value); }
    const Options& options() const { return options_; }
    void setOptions(Options value) { options_ = std::move(value); }

private:
    ZBPracticeProblemItems stem_;
    Options options_;
};
