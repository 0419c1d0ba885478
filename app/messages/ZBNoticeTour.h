#pragma once
// ZBNoticeTour: the notices' part of the scripted headless tour, on the me tab. It has the demo service
// push one notice to the signed-in student (a fixed id, so runs do not pile up; the demo run switches the
// push on), waits for the unread count to grow ("notice-pushed"), opens the notice centre with that
// notice on top ("notice-centre"), opens it ("notice-detail") and comes back with its dot gone
// ("notice-centre-read"). It never clears. `waitForFirstSync` lets the launcher take its tab pictures
// once the link's first sync has had its chance to store notices.
//
// Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

class ScreenDriver;
class UINavigationController;

class ZBNoticeTour {
public:
    static constexpr const char* tourNoticeId = "tour-notice";
    static constexpr const char* tourNoticeText = "导览推送：欢迎来到通知中心，点开看看吧。";

    static void visit(const std::shared_ptr<UINavigationController>& navigation, ScreenDriver& driver,
                      const std::function<void(const std::string& name)>& shoot);
    // Runs the main loop until the link is up carrying the device token, if one came, and its box version
    // is known (at most `timeout` seconds).
    static bool waitForFirstSync(double timeout);

private:
    static void pushTourNotice();
};
