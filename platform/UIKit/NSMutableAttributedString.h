#pragma once
// The editable form of attributed text: append, insert, replace, delete, and add/set/remove
// attributes over UTF-16 ranges. Replaced text takes the attributes of the first replaced character
// (or of the character before, when inserting).
//
// Threading: not synchronised; one thread at a time.
#include "NSAttributedString.h"

class NSMutableAttributedString : public NSAttributedString {
public:
    NSMutableAttributedString() = default;
    explicit NSMutableAttributedString(const std::string& text, const NSAttributes& attributes = {})
        : NSAttributedString(text, attributes) {}
    explicit NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) {}

    void appendAttributedString(const NSAttributedString& other);
    void insertAttributedString(const NSAttributedString& other, std::size_t index);
    void replaceCharactersInRange(NSRange range, const std::string& text);
    void replaceCharactersInRange(NSRange range, const NSAttributedString& other);
    void deleteCharactersInRange(NSRange range);
    void setAttributedString(const NSAttributedString& other);

    void addAttribute(NSAttributeName name, const AttributeValue& value, NSRange range);
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(NSAttributeName name, NSRange range);
};
