#pragma once
// ZBPracticeScreens: what the practice feature offers other subsystems by name: the answering screen for
// the debug menu ("ZBPracticeViewController", opened without a practice) and, with its questions, for the
// tutoring list; and the practice list ("ZBPracticeListViewController") for the improve tab, the routing
// of notices, the splash advertisement and the web bridge.
//
// Threading: main thread only.
#include <memory>

class UIViewController;

class ZBPracticeScreens {
public:
    static void registerScreens();
    // The practice list; `forJump` for a notice or advertisement jump (it refreshes the scores too).
    static std::shared_ptr<UIViewController> practiceList(bool forJump);
};
