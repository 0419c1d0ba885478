/*
 * Counts back from the stack's end; checking depth first keeps the unsigned subtraction from
 * wrapping. Three screens, index 1: stack[1].
 */
#include "UINavigationController+Previous.h"

std::shared_ptr<UIViewController> previousViewControllerWithIndex(const UINavigationController& navigation,
                                                                  std::size_t index) {
    const auto& stack = navigation.viewControllers();
    if (stack.size() < index + 1) return nullptr;
    return stack[stack.size() - index - 1];
}
