#pragma once
// ZBScreenRegistry: screens by their class name, for the rows that open screens of other subsystems
// (the me tab and the settings screen). Each subsystem registers a maker for its screens; a row's
// destination asks the registry at tap time, so a screen registered later is still found. A name that
// nobody registered makes nothing and the tap opens nothing. A feature opens another feature's screen the
// same way, by its name and, where the screen needs them, its arguments: makers that take arguments sit in
// a table of their own, which the exerciser's blind openings do not walk.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZBScreenArguments.h"
#include "ZBTableItem.h"

class UIViewController;

class ZBScreenRegistry {
public:
    using Maker = std::function<std::shared_ptr<UIViewController>()>;
    using ArgumentMaker = std::function<std::shared_ptr<UIViewController>(const ZBScreenArguments&)>;

    static void registerScreen(const std::string& className, Maker maker);
    static void registerScreenWithArguments(const std::string& className, ArgumentMaker maker);
    static void unregisterScreen(const std::string& className);
    static bool isRegistered(const std::string& className);
    // Every registered name, in name order.
    static std::vector<std::string> registeredNames();
    // A new screen of the class (the platform's plain init), or nullptr when the name is unknown.
    static std::shared_ptr<UIViewController> make(const std::string& className);
    // A new screen of the class from its arguments (a plain maker of the name when it takes none), or
    // nullptr when the name is unknown.
    static std::shared_ptr<UIViewController> make(const std::string& className,
                                                  const ZBScreenArguments& arguments);
    // A row destination that makes the class by name when the row is tapped.
    static ZBTableItem::DestinationFactory destination(const std::string& className);
};
