/*
 * Keeps two tables from name to maker, one for plain makers and one for makers that take
 * arguments, and runs the maker anew on each request. The lookup with arguments tries its own
 * table first and falls back to the plain one; the lookup without them does not consult the
 * argument table.
 */
#include "ZBScreenRegistry.h"

#include <map>

#include "UIViewController.h"

namespace {

std::map<std::string, ZBScreenRegistry::Maker>& makers() {
    // A function-local static is built on the first call, so registering works even from another
    // file's static initialiser.
    static std::map<std::string, ZBScreenRegistry::Maker> table;
    return table;
}

std::map<std::string, ZBScreenRegistry::ArgumentMaker>& argumentMakers() {
    static std::map<std::string, ZBScreenRegistry::ArgumentMaker> table;
    return table;
}

}  // namespace

void ZBScreenRegistry::registerScreen(const std::string& className, Maker maker) {
    makers()[className] = std::move(maker);
}

void ZBScreenRegistry::registerScreenWithArguments(const std::string& className, ArgumentMaker maker) {
    argumentMakers()[className] = std::move(maker);
}

void ZBScreenRegistry::unregisterScreen(const std::string& className) {
    makers().erase(className);
    argumentMakers().erase(className);
}

bool ZBScreenRegistry::isRegistered(const std::string& className) {
    return makers().count(className) > 0 || argumentMakers().count(className) > 0;
}

std::vector<std::string> ZBScreenRegistry::registeredNames() {
    std::vector<std::string> names;
    // Names that have just an argument maker are left out, though isRegistered() accepts them.
    for (const auto& [name, maker] : makers())
        if (maker) names.push_back(name);
    return names;
}

std::shared_ptr<UIViewController> ZBScreenRegistry::make(const std::string& className) {
    auto found = makers().find(className);
    return found != makers().end() && found->second ? found->second() : nullptr;
}

std::shared_ptr<UIViewController> ZBScreenRegistry::make(const std::string& className,
                                                         const ZBScreenArguments& arguments) {
    auto found = argumentMakers().find(className);
    if (found != argumentMakers().end() && found->second) return found->second(arguments);
    return make(className);
}

ZBTableItem::DestinationFactory ZBScreenRegistry::destination(const std::string& className) {
    // The name is captured by copy, since the row may outlive the caller's string.
    return [className] { return make(className); };
}
