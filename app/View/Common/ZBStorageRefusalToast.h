#pragma once
// ZBStorageRefusalToast: how a screen tells the person that storage refused a write their action or the
// screen made (a full or read-only container, or the account's file removed): the refusal's own text in the
// app's info toast, as the list screens show a refused answer, but at most once per visit of the screen, so
// that answering on through a practice does not flash the same text at every step. A screen owns one,
// hands it the result of each of its writes and ends the visit as it disappears (after the writes it makes
// on the way out); writes made while it is hidden (behind the composer, before its first appearance) are
// told as part of the coming visit. A refusal of another kind (the file removed after a full disk) is new
// news and is told as well.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ZBNetWorkError.h"

class ZBStorageRefusalToast {
public:
    // Shows the error's text when it is a storage failure not yet told in this visit. True for any
    // storage failure (told now or before), false for none or for another error, left to the caller.
    bool tell(const std::optional<ZBNetWorkError>& error);
    // For a refusal that comes later, in an answer's block: told as `tell` does while the owner of this
    // toast lives, dropped once it is gone.
    std::function<void(const ZBNetWorkError&)> teller() const;
    // The screen is going away: the next refusal is told again.
    void endVisit() { told_->clear(); }

private:
    std::shared_ptr<std::set<std::string>> told_ = std::make_shared<std::set<std::string>>();
};
