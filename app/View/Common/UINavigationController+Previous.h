#pragma once
// The screen a number of levels below the top of a navigation stack: 0 the top screen, 1 the screen it
// was opened from; nullptr when the stack is not that deep.
//
// Threading: main thread only.
#include <memory>

#include "UINavigationController.h"

std::shared_ptr<UIViewController> previousViewControllerWithIndex(const UINavigationController& navigation,
                                                                  std::size_t index);
