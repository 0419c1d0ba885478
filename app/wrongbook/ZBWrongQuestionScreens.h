#pragma once
// ZBWrongQuestionScreens: what the wrong-question book offers other subsystems: the book screen by name
// ("ZBWrongQuestionController", the score tab's button and routing) and the review reminder's scheduler,
// installed in the session centre (the first sign-in of a bound account and a student binding schedule the
// default reminder through it).
//
// Threading: main thread only.
#include <memory>

class UIViewController;

class ZBWrongQuestionScreens {
public:
    static void registerScreens();
    // A new book screen.
    static std::shared_ptr<UIViewController> wrongQuestionBook();
};
