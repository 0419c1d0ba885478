#include "TemporaryContainer.h"

#include <cstdlib>
#include <filesystem>

#include "NSFileManager.h"
#include "ZBDatabaseManager.h"

TemporaryContainer::TemporaryContainer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    AppContainer::setRoot(root_);
}

TemporaryContainer::~TemporaryContainer() {
    // An open database must not keep a file of a removed folder (nor serve the next test from it).
    ZBDatabaseManager::sharedManager().unRegisteAll();
    if (root_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TemporaryContainer::documents() const {
    return AppContainer::documentsPath();
}

std::string TemporaryContainer::documentsFile(const std::string& name) const {
    return stringByAppendingPathComponent(documents(), name);
}
