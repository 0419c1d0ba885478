// Tab and Shift+Tab on the desktop window: where focus goes from each starting point, none included,
// through the visible text fields and text views of the top window in reading order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "ScreenDriver.h"
#include "UIScreen.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "WindowInputCommands.h"

namespace {

// A form whose fields read, top to bottom and left to right: name, class, school, note. They are added
// to the window in another order, so that the order of the view tree is not the reading order.
struct Form {
    std::shared_ptr<UIWindow> window = UIWindow::create(UIScreen::mainScreen().bounds());
    std::shared_ptr<UITextField> name = UITextField::create(CGRectMake(20, 100, 150, 30));
    std::shared_ptr<UITextField> klass = UITextField::create(CGRectMake(200, 100, 150, 30));
    std::shared_ptr<UITextField> school = UITextField::create(CGRectMake(20, 160, 330, 30));
    std::shared_ptr<UITextView> note = UITextView::create(CGRectMake(20, 220, 330, 120));
    std::shared_ptr<UITextField> hidden = UITextField::create(CGRectMake(20, 400, 330, 30));

    Form() {
        for (const std::shared_ptr<UIView>& view :
             std::vector<std::shared_ptr<UIView>>{note, klass, hidden, school, name})
            window->addSubview(view);
        hidden->setHidden(true);
        window->makeKeyAndVisible();
        ScreenDriver().settle();
    }
    ~Form() {
        if (auto first = UIResponder::currentFirstResponder()) first->resignFirstResponder();
        window->setHidden(true);
    }
    std::shared_ptr<UIView> named(const std::string& which) const {
        if (which == "name") return name;
        if (which == "class") return klass;
        if (which == "school") return school;
        if (which == "note") return note;
        return nullptr;
    }
    // The focused field's name, "" for none, "other" for a view outside the form.
    std::string focused() const {
        const auto first = UIResponder::currentFirstResponder();
        if (!first) return "";
        for (const char* which : {"name", "class", "school", "note"})
            if (first == named(which)) return which;
        return "other";
    }
};

}  // namespace

TEST(FocusOrder, TabAndShiftTabGoThroughTheFieldsInReadingOrderFromAnyStart) {
    struct Case {
        const char* start;  // "" for nothing focused
        bool backwards;
        const char* focused;
    };
    const Case cases[] = {
        {"", false, "name"},  // nothing focused: Tab starts at the first field
        {"", true, "note"},   // and Shift+Tab at the last
        {"name", false, "class"},  {"class", false, "school"},
        {"school", false, "note"}, {"note", false, "name"},  // past the last: round to the first
        {"note", true, "school"},  {"class", true, "name"},
        {"name", true, "note"},  // before the first: round to the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.backwards ? "Shift+Tab" : "Tab") + " from " +
                     (*c.start ? c.start : "none"));
        ScopedManualClock clock;
        Form form;
        if (*c.start) {
            ASSERT_TRUE(form.named(c.start)->becomeFirstResponder());
        }
        ASSERT_EQ(form.focused(), c.start);
        EXPECT_TRUE(WindowInputCommands::moveFocus(c.backwards));
        EXPECT_EQ(form.focused(), c.focused);
    }
}

TEST(FocusOrder, AWindowWithoutAVisibleFieldMovesNothing) {
    ScopedManualClock clock;
    Form form;
    for (const auto& field :
         std::vector<std::shared_ptr<UIView>>{form.name, form.klass, form.school, form.note})
        field->setHidden(true);
    ScreenDriver().settle();
    for (bool backwards : {false, true}) {
        EXPECT_FALSE(WindowInputCommands::moveFocus(backwards));
        EXPECT_EQ(form.focused(), "");
    }
}
