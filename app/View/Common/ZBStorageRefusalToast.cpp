#include "ZBStorageRefusalToast.h"

#include "ZBToast.h"

bool ZBStorageRefusalToast::tell(const std::optional<ZBNetWorkError>& error) {
    if (!error || !error->isStorageFailure()) return false;
    const std::string text = error->localizedDescription();
    if (told_.insert(text).second) ZBToast::showInfo(text);
    return true;
}
