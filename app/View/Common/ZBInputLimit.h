#pragma once
// ZBInputLimit: the most characters a text input takes, owned by the screen that owns the input, which
// asks it at every edit (typing, a paste, a replaced selection). An edit that fits goes through as it is.
// One that does not is cut: the part of the replacement that fits, ending on a whole character (never
// half a surrogate pair, never a letter without its combining marks, never half an emoji sequence or a
// flag), goes in at the edit's range, put in by the limit itself as if typed, and a toast says the
// limit; while that toast shows, further refused keys bring no second one. An edit that does not make
// the text longer always goes through, so a text over the limit (set from code) can still be shortened.
//
// Threading: main thread only (it changes inputs and shows a toast).
#include <cstddef>
#include <memory>
#include <string>

class MBProgressHUD;
class UITextField;
class UITextView;

class ZBInputLimit {
public:
    // What the limit counts.
    enum class Unit {
        Character,  // Unicode scalar values: a Chinese character or an emoji is one
        Utf16,      // UTF-16 units, as the platform's length counts (an emoji outside the BMP is two)
    };

    // The app's limits where nothing else gives one.
    static constexpr std::size_t kNickname = 20;
    static constexpr std::size_t kLoginName = 30;
    static constexpr std::size_t kPassword = 32;

    // What an edit leaves within a limit.
    struct Fit {
        bool whole = true;     // the edit fits as it is
        std::string inserted;  // the part of the replacement that goes in (all of it when whole)
        std::string text;      // the text after that part went in
        long caret = 0;        // UTF-16 offset right after the inserted part
    };

    // `what` names the input in the toast: "<what>最多<maximum>个字", or "最多输入<maximum>个字" when empty.
    ZBInputLimit(std::size_t maximum, std::string what, Unit unit = Unit::Character);

    std::size_t maximum() const { return maximum_; }
    void setMaximum(std::size_t maximum) { maximum_ = maximum; }
    std::string message() const;

    static std::size_t count(const std::string& text, Unit unit);
    // Replacing the UTF-16 range (`location`, `length`) of `text` by `replacement` under the limit. The
    // range is taken as the text inputs take it (clamped to the text, never half a surrogate pair). When
    // nothing of the replacement fits, the text stays as it was.
    static Fit fit(const std::string& text, long location, long length, const std::string& replacement,
                   std::size_t maximum, Unit unit);

    // For shouldChangeCharactersInRange / shouldChangeTextInRange: true when the edit fits whole.
    // Otherwise it puts in what fits with the caret right after it (editing-changed and the
    // text-did-change notification follow, as for a typed edit; also when what fits is the very text it
    // replaces), or nothing when nothing fits, says the limit, and answers false.
    bool allowsEdit(UITextField& field, long location, long length, const std::string& replacement);
    bool allowsEdit(UITextView& view, long location, long length, const std::string& replacement);

private:
    void tell();

    std::size_t maximum_;
    std::string what_;
    Unit unit_;
    std::weak_ptr<MBProgressHUD> toast_;
};
