// Edits that reach a text field or text view with a range that no longer fits its text: a delegate that
// changed the text before agreeing, ranges past the end, ranges through a surrogate pair, pastes and the
// clear button. None may throw; each lands on the text as it is after the delegate.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITextField.h"
#include "UITextView.h"
#include "Utf.h"
#include "WindowInputCommands.h"

namespace {

const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair in UTF-16

TEST(TextInputEdits, AnyRangeIsClampedToTheTextAndToWholeCharacters) {
    struct Case {
        std::string text;
        long location, length;
        std::string replacement, expected;
    };
    const std::vector<Case> cases = {
        {"abc", 1, 1, "X", "aXc"},
        {"abc", 7, 1, "", "abc"},              // past the end: nothing to replace
        {"abc", 7, 1, "d", "abcd"},            // past the end: appended
        {"", 7, 1, "", ""},                    // the password field emptied by its delegate
        {"abc", 2, 99, "", "ab"},              // too long: up to the end
        {"abc", -3, 2, "X", "Xabc"},           // wholly before the text: inserted at its start
        {"abc", -1, 2, "X", "Xbc"},            // partly before: its part inside the text
        {"abc", 1, -4, "X", "aXbc"},           // negative length replaces nothing
        {"a" + kSmile, 2, 1, "", "a"},         // the low half of a pair takes the pair
        {"a" + kSmile + "b", 1, 1, "", "ab"},  // the high half too
        {kSmile + kSmile, 1, 2, "X", "X"},     // both edges inside pairs
        {"中文", 1, 1, "", "中"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.location) + "+" + std::to_string(c.length));
        EXPECT_EQ(replacingUtf16Range(c.text, c.location, c.length, c.replacement), c.expected);
    }
}

// Delegates that rewrite the text before agreeing to an edit, as the login screen does with a
// remembered password (any change empties it).
struct RewritingFieldDelegate : UITextFieldDelegate {
    std::function<void(UITextField&)> onChange, onClear;
    bool shouldChangeCharactersInRange(UITextField& field, long, long, const std::string&) override {
        if (onChange) onChange(field);
        return true;
    }
    bool textFieldShouldClear(UITextField& field) override {
        if (onClear) onClear(field);
        return true;
    }
};
struct RewritingViewDelegate : UITextViewDelegate {
    std::function<void(UITextView&)> onChange;
    bool shouldChangeTextInRange(UITextView& view, long, long, const std::string&) override {
        if (onChange) onChange(view);
        return true;
    }
};

TEST(TextInputEdits, EditsApplyToTheTextAsTheDelegateLeftIt) {
    struct Case {
        const char* name;
        std::string start;
        std::function<void(UITextField&)> rewrite;  // what the delegate does on a change
        std::function<void(UITextField&)> edit;
        std::string expected;
    };
    auto empty = [](UITextField& f) { f.setText(""); };
    auto shorten = [](UITextField& f) { f.setText("x"); };
    const std::vector<Case> cases = {
        {"backspace on a text the delegate emptied", "12345678", empty, [](auto& f) { f.deleteBackward(); },
         ""},
        {"typing after the delegate emptied", "12345678", empty, [](auto& f) { f.insertText("9"); }, "9"},
        {"paste after the delegate shortened", "12345678", shorten,
         [](auto&) { WindowInputCommands::paste("中文" + kSmile); }, "x中文" + kSmile},
        {"backspace over a pair", "a" + kSmile, nullptr, [](auto& f) { f.deleteBackward(); }, "a"},
        {"a long paste", "", nullptr, [](auto&) { WindowInputCommands::paste(std::string(10000, 'a')); },
         std::string(10000, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = UITextField::create(CGRectMake(0, 0, 200, 40));
        auto delegate = std::make_shared<RewritingFieldDelegate>();
        delegate->onChange = c.rewrite;
        field->setDelegate(delegate);
        field->setText(c.start);
        ASSERT_TRUE(field->becomeFirstResponder());
        EXPECT_NO_THROW(c.edit(*field));
        EXPECT_EQ(field->text(), c.expected);
        field->resignFirstResponder();
    }
}

TEST(TextInputEdits, ClearAndTextViewSurviveARewritingDelegate) {
    auto field = UITextField::create(CGRectMake(0, 0, 200, 40));
    auto fieldDelegate = std::make_shared<RewritingFieldDelegate>();
    fieldDelegate->onClear = [](UITextField& f) { f.setText("kept"); };
    field->setDelegate(fieldDelegate);
    field->setText("abc");
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_NO_THROW(field->clear());
    EXPECT_EQ(field->text(), "");
    field->resignFirstResponder();

    auto view = UITextView::create(CGRectMake(0, 0, 200, 100));
    auto viewDelegate = std::make_shared<RewritingViewDelegate>();
    viewDelegate->onChange = [](UITextView& v) { v.setText(""); };
    view->setDelegate(viewDelegate);
    view->setText("a long note" + kSmile);
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_NO_THROW(view->deleteBackward());
    EXPECT_EQ(view->text(), "");
    EXPECT_NO_THROW(WindowInputCommands::paste(kSmile + "中"));
    EXPECT_EQ(view->text(), kSmile + "中");
    view->resignFirstResponder();
}

}  // namespace
