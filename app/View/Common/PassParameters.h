#pragma once
// One object attached to a button or a gesture recogniser and read back in its action (a row's index
// path on the row's buttons, a block on a tap). The object is copied when set; an empty value removes it.
//
// Threading: main thread only.
#include <any>
#include <memory>

class UIButton;
class UIGestureRecognizer;

void setParameters(UIButton& button, std::any parameters);
// Empty when none was set.
std::any parameters(const UIButton& button);
void setParameters(UIGestureRecognizer& recognizer, std::any parameters);
std::any parameters(const UIGestureRecognizer& recognizer);
