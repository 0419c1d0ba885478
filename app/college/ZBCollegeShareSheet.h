#pragma once
// ZBCollegeShareSheet: what the forecast and college pages do alike around the share sheet: lay a new
// sheet over a screen's view and wire it (the dimmed area and "取消" close it, each target hands its
// button tag to the screen), fade it out, and end a post: 200 "分享成功", 5052 (cancelled in the other
// app) nothing and the sheet stays, anything else "分享失败"; the sheet closes after a toast.
//
// Threading: main thread only.
#include <functional>
#include <memory>

#include "SocialShareClient.h"
#include "ZBShareAlertView.h"

class ZBCollegeShareSheet {
public:
    // A new sheet with the frame of `view`, added to it at opacity 0, wired, then faded in over 0.3 s.
    static std::shared_ptr<ZBShareAlertView> showInView(const std::shared_ptr<UIView>& view,
                                                        std::function<void()> hide,
                                                        std::function<void(long tag)> shareOfButtonTag);
    // Fades the sheet out over 0.3 s, then removes it.
    static void hide(const std::shared_ptr<ZBShareAlertView>& sheet);
    // The toast of a finished post on `view`, then `hide` unless the user cancelled.
    static void postEnded(int responseCode, const std::shared_ptr<UIView>& view,
                          const std::function<void()>& hide);

    // The same for a screen with `view()`, `hide()` and `shareOfButtonTag(long)`, held weakly.
    template <class Screen>
    static std::shared_ptr<ZBShareAlertView> showForScreen(const std::shared_ptr<Screen>& screen) {
        std::weak_ptr<Screen> weakScreen = screen;
        return showInView(
            screen->view(),
            [weakScreen] {
                if (auto screen = weakScreen.lock()) screen->hide();
            },
            [weakScreen](long tag) {
                if (auto screen = weakScreen.lock()) screen->shareOfButtonTag(tag);
            });
    }
    template <class Screen>
    static SocialShareClient::Completion postCompletion(const std::shared_ptr<Screen>& screen) {
        std::weak_ptr<Screen> weakScreen = screen;
        return [weakScreen](const SocialShareResponse& response) {
            auto screen = weakScreen.lock();
            if (!screen) return;
            postEnded(response.responseCode, screen->view(), [weakScreen] {
                if (auto screen = weakScreen.lock()) screen->hide();
            });
        };
    }
};
