// Screens opened by name, with and without arguments: what the opener sets reaches the maker, a missing or
// mistyped value gives the maker its fallback, and a name without an argument maker still opens plainly.
#include <gtest/gtest.h>

#include "UIViewController.h"
#include "ZBScreenRegistry.h"

namespace {

class NamedScreen : public UIViewController {
public:
    explicit NamedScreen(std::string title) : text(std::move(title)) {}
    std::string text;
};

std::string textOf(const std::shared_ptr<UIViewController>& screen) {
    auto named = std::dynamic_pointer_cast<NamedScreen>(screen);
    return named ? named->text : "(none)";
}

TEST(ScreenRegistryTest, ArgumentsReachTheMakerAndPlainNamesStillOpen) {
    ZBScreenRegistry::registerScreenWithArguments("TestExamScreen", [](const ZBScreenArguments& arguments) {
        return std::make_shared<NamedScreen>(arguments.get<std::string>("exam", "no exam") + "/" +
                                             std::to_string(arguments.get<int>("subject", -1)));
    });
    ZBScreenRegistry::registerScreen("TestPlainScreen",
                                     [] { return std::make_shared<NamedScreen>("plain"); });

    struct Case {
        const char* what;
        ZBScreenArguments arguments;
        std::string expected;
    };
    std::vector<Case> cases{
        {"both set", ZBScreenArguments().set<std::string>("exam", "e1").set("subject", 3), "e1/3"},
        {"missing value", ZBScreenArguments().set<std::string>("exam", "e2"), "e2/-1"},
        {"value of another type", ZBScreenArguments().set("exam", 7).set("subject", 2), "no exam/2"},
        {"nothing", ZBScreenArguments(), "no exam/-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(ZBScreenRegistry::make("TestExamScreen", c.arguments)), c.expected) << c.what;

    EXPECT_TRUE(ZBScreenRegistry::isRegistered("TestExamScreen"));
    EXPECT_EQ(textOf(ZBScreenRegistry::make("TestPlainScreen", ZBScreenArguments().set("x", 1))), "plain");
    EXPECT_EQ(ZBScreenRegistry::make("NobodyRegisteredThis", ZBScreenArguments()), nullptr);
    // Blind openings (the exerciser's) walk only the screens that open without arguments.
    auto names = ZBScreenRegistry::registeredNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "TestExamScreen"), 0);

    ZBScreenRegistry::unregisterScreen("TestExamScreen");
    ZBScreenRegistry::unregisterScreen("TestPlainScreen");
    EXPECT_FALSE(ZBScreenRegistry::isRegistered("TestExamScreen"));
    EXPECT_EQ(ZBScreenRegistry::make("TestExamScreen", ZBScreenArguments()), nullptr);
}

}  // namespace
