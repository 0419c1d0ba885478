/*
 * Builds the share sheet over a view, wires its controls to two callbacks, and closes it by fading
 * it out and then removing it. Nothing is stored here: the sheet goes back to the caller, who
 * passes it to hide.
 */
#include "ZBCollegeShareSheet.h"

#include "SocialShareClient.h"
#include "UITapGestureRecognizer.h"
#include "ZBToast.h"

std::shared_ptr<ZBShareAlertView> ZBCollegeShareSheet::showInView(
    const std::shared_ptr<UIView>& view, std::function<void()> hide,
    std::function<void(long tag)> shareOfButtonTag) {
    auto sheet = ZBShareAlertView::create(view->frame());
    // Set before the sheet joins the view, so it cannot appear at full opacity ahead of show().
    sheet->setAlpha(0);
    view->addSubview(sheet);
    sheet->maskView()->addGestureRecognizer(UITapGestureRecognizer::create([hide](auto&) { hide(); }));
    sheet->whiteButton()->addTarget([hide](UIControl&) { hide(); }, UIControlEventTouchUpInside, sheet.get());
    for (const auto& button : {sheet->qqFriendsButton(), sheet->qqZoneButton(), sheet->weChatFriendsButton(),
                               sheet->weChatMomentButton(), sheet->sinaButton()}) {
        button->addTarget([shareOfButtonTag](UIControl& control) { shareOfButtonTag(control.tag()); },
                          UIControlEventTouchUpInside, sheet.get());
    }
    sheet->show();
    return sheet;
}

void ZBCollegeShareSheet::hide(const std::shared_ptr<ZBShareAlertView>& sheet) {
    if (!sheet) return;
    // Both closures own the sheet, so it lives until the fade has ended and it is removed.
    UIView::animateWithDuration(
        0.3, [sheet] { sheet->setAlpha(0); }, [sheet](bool) { sheet->removeFromSuperview(); });
}

void ZBCollegeShareSheet::postEnded(int responseCode, const std::shared_ptr<UIView>& view,
                                    const std::function<void()>& hide) {
    if (responseCode == SocialShareResponseCancel) return;
    if (view) {
        if (responseCode == SocialShareResponseSuccess)
            ZBToast::showInfo("分享成功", view, 1.0f);
        else
            ZBToast::showError("分享失败", view, 1.0f);
    }
    // Outside the view check: without a view there is no toast, but the sheet still closes.
    if (hide) hide();
}
