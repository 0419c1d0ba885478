/*
 * Each name gets two factories, both building a ScreenStandIn that carries it; a plain open yields
 * empty arguments. The factories capture the name by copy, so they hold no reference into this
 * object.
 */
#include "ScreenStandIns.h"

#include <memory>

#include "ScreenStandIn.h"
#include "ZBScreenRegistry.h"

ScreenStandIns::ScreenStandIns(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& name : names_) {
        ZBScreenRegistry::registerScreen(
            name, [name] { return std::make_shared<ScreenStandIn>(name, ZBScreenArguments()); });
        ZBScreenRegistry::registerScreenWithArguments(name, [name](const ZBScreenArguments& arguments) {
            return std::make_shared<ScreenStandIn>(name, arguments);
        });
    }
}

ScreenStandIns::~ScreenStandIns() {
    for (const auto& name : names_) ZBScreenRegistry::unregisterScreen(name);
}
