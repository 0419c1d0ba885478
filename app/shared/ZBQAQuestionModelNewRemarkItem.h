#pragma once
// ZBQAQuestionModelNewRemarkItem: one teacher mark on an answer sheet in the newer format, on the answer
// picture `i` (counted from 0): a rectangle (type 1, `x`, `y`, `w`, `h`), a text (2, `content` at `x`,
// `y`), a freehand line (3, the point list in `content`) or a tick at (`x`, `y`) (4 right, 5 wrong,
// 6 half-right). Built from one object of the record's `remark2` list by its keys.
//
// Threading: a plain value object; not synchronised.
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

class ZBQAQuestionModelNewRemarkItem {
public:
    // Keys of another kind read as missing; numbers as text read as numbers.
    static std::shared_ptr<ZBQAQuestionModelNewRemarkItem> initWithDictionary(const Value& dictionary);

    long long type() const { return type_; }
    void setType(long long value) { type_ = value; }
    const Value& i() const { return i_; }
    void setI(Value value) { i_ = std::move(value); }
    const Value& x() const { return x_; }
    void setX(Value value) { x_ = std::move(value); }
    const Value& y() const { return y_; }
    void setY(Value value) { y_ = std::move(value); }
    const Value& w() const { return w_; }
    void setW(Value value) { w_ = std::move(value); }
    const Value& h() const { return h_; }
    void setH(Value value) { h_ = std::move(value); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> value) { content_ = std::move(value); }

private:
    long long type_ = 0;
    Value i_;
    Value x_;
    Value y_;
    Value w_;
    Value h_;
    std::optional<std::string> content_;
};
