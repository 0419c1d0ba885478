/*
 * Shows each distinct storage refusal text once per visit; the direct call and the deferred block
 * share one set of told texts.
 */
#include "ZBStorageRefusalToast.h"

#include "ZBToast.h"

namespace {
bool tellOnce(std::set<std::string>& told, const std::optional<ZBNetWorkError>& error) {
    if (!error || !error->isStorageFailure()) return false;
    const std::string text = error->localizedDescription();
    if (told.insert(text).second) ZBToast::showInfo(text);
    return true;
}
}  // namespace

bool ZBStorageRefusalToast::tell(const std::optional<ZBNetWorkError>& error) {
    return tellOnce(*told_, error);
}

std::function<void(const ZBNetWorkError&)> ZBStorageRefusalToast::teller() const {
    // Holding the set weakly, and not `this`, lets the block outlive the toast object.
    return [told = std::weak_ptr<std::set<std::string>>(told_)](const ZBNetWorkError& refusal) {
        if (auto kept = told.lock()) tellOnce(*kept, refusal);
    };
}
