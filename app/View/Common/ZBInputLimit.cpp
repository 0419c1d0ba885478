#include "ZBInputLimit.h"

#include <algorithm>

#include "MBProgressHUD.h"
#include "NSNotificationCenter.h"
#include "TextBoundaries.h"
#include "UITextField.h"
#include "UITextView.h"
#include "Utf.h"
#include "ZBToast.h"

ZBInputLimit::ZBInputLimit(std::size_t maximum, std::string what, Unit unit)
    : maximum_(maximum), what_(std::move(what)), unit_(unit) {}

std::string ZBInputLimit::message() const {
    return (what_.empty() ? std::string("最多输入") : what_ + "最多") + std::to_string(maximum_) + "个字";
}

std::size_t ZBInputLimit::count(const std::string& text, Unit unit) {
    if (unit == Unit::Utf16) return utf16Length(text);
    std::size_t count = 0;
    for (unsigned char byte : text)
        if ((byte & 0xC0) != 0x80) ++count;
    return count;
}

ZBInputLimit::Fit ZBInputLimit::fit(const std::string& text, long location, long length,
                                    const std::string& replacement, std::size_t maximum, Unit unit) {
    const long textLength = static_cast<long>(utf16Length(text));
    // The text before the range, as the inputs clamp and widen it.
    const std::string head = replacingUtf16Range(text, location, textLength, "");
    Fit fit;
    fit.text = replacingUtf16Range(text, location, length, replacement);
    const std::size_t before = count(text, unit);
    // A text already past the limit may keep its length, not grow.
    const std::size_t ceiling = std::max(maximum, before);
    if (count(fit.text, unit) <= ceiling) {
        fit.inserted = replacement;
        fit.caret = static_cast<long>(utf16Length(head) + utf16Length(replacement));
        return fit;
    }
    fit.whole = false;
    const std::size_t rest = count(replacingUtf16Range(text, location, length, ""), unit);
    const std::size_t room = ceiling > rest ? ceiling - rest : 0;
    // Each character takes at least one unit, so `room` characters are all that can be needed.
    std::size_t kept = 0, used = 0;
    for (std::size_t end : TextBoundaries::characterEnds(replacement, room)) {
        used += count(replacement.substr(kept, end - kept), unit);
        if (used > room) break;
        kept = end;
    }
    fit.inserted = replacement.substr(0, kept);
    // Nothing fits: the edit is refused whole, so a selection it would have replaced stays.
    fit.text = kept == 0 ? text : replacingUtf16Range(text, location, length, fit.inserted);
    fit.caret = static_cast<long>(utf16Length(head) + utf16Length(fit.inserted));
    return fit;
}

bool ZBInputLimit::allowsEdit(UITextField& field, long location, long length,
                              const std::string& replacement) {
    const std::string before = field.text();
    const Fit result = fit(before, location, length, replacement, maximum_, unit_);
    if (result.whole) return true;
    tell();
    // Something went in (maybe the very text it replaced, as a paste over a whole selection cut to the
    // same text): an edit like any other, which leaves the caret right after it.
    if (!result.inserted.empty()) {
        auto keepAlive = field.shared();
        field.setText(result.text);
        field.setSelectedRange(NSRange{static_cast<std::size_t>(result.caret), 0});
        field.sendActionsForControlEvents(UIControlEventEditingChanged);
        NSNotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, keepAlive);
    }
    return false;
}

bool ZBInputLimit::allowsEdit(UITextView& view, long location, long length, const std::string& replacement) {
    const std::string before = view.text();
    const Fit result = fit(before, location, length, replacement, maximum_, unit_);
    if (result.whole) return true;
    tell();
    // Something went in (maybe the very text it replaced, as a paste over a whole selection cut to the
    // same text): an edit like any other, which leaves the caret right after it.
    if (!result.inserted.empty()) {
        auto keepAlive = view.shared();
        view.setText(result.text);
        view.setSelectedRange(NSRange{static_cast<std::size_t>(result.caret), 0});
        if (auto delegate = view.delegate()) delegate->textViewDidChange(view);
        NSNotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, keepAlive);
    }
    return false;
}

void ZBInputLimit::tell() {
    // One toast while it shows, however many keys meet the limit meanwhile.
    if (auto shown = toast_.lock(); shown && shown->superview()) return;
    toast_ = ZBToast::show(message(), "", nullptr, ZBToast::kDefaultDelay);
}
