#pragma once
// ZBMedalSummaryView: one card of the medal wall's carousel — a title over a row of medal pictures, each
// with a badge "x <count>". Four score medals ("学神" to "良好") or three progress medals (gold to copper).
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"
#include "ZBRedButton.h"

class ZBMedalSummaryView : public UIView {
public:
    enum class Kind { Score, Progress };
    static std::shared_ptr<ZBMedalSummaryView> create(Kind kind, const std::vector<std::string>& medalArr,
                                                      const std::string& title, const CGRect& frame);
    const std::vector<std::string>& medalArr() const { return medalArr_; }
    const std::vector<std::shared_ptr<ZBRedButton>>& badges() const { return badges_; }
    // The big picture of a stored score medal (1 best to 4), or none for 0 or any other value.
    static std::optional<std::string> scoreMedalImage(long long medal);

private:
    void setUp(Kind kind, const std::string& title);
    std::vector<std::string> medalArr_;
    std::vector<std::shared_ptr<ZBRedButton>> badges_;
};
