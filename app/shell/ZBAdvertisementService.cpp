/*
 * Runs two separate flows that meet in stored data: one shows the saved advertisement, the other
 * fetches the next one. Showing starts a one-second timer and a view, and ends by count-down, skip
 * button or image tap; the first two fade the view out and then set the finished flag, while an
 * image tap closes it at once and hands a screen to the tap action. Fetching stores the jump mode
 * and address in the user defaults and the image in the documents folder, where a later showing
 * reads them. The object must be owned by a shared_ptr, since its callbacks take weak or shared
 * references to it.
 */
#include "ZBAdvertisementService.h"

#include <atomic>

#include "AppConfig.h"
#include "AuthorizationCenter.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSKeyedArchiver.h"
#include "NSUserDefaults.h"
#include "PLXDownloadFirework.h"
#include "PLXFirework.h"
#include "ZBApplicationContext.h"
#include "ZBNetWorkError.h"
#include "ZBNetworkUtil.h"
#include "ZBPalette.h"
#include "ZBTabBarController.h"
#include "ZBWebViewController.h"

const std::string ZBAdvertisementService::jumpModeKey = "kAdvertisemnetJumpMode";
const std::string ZBAdvertisementService::jumpURLKey = "kAdvertisemnetJumpURL";

namespace {
std::atomic<bool> fetchStarted{false};

std::optional<Value> storedArchive(const std::string& key) {
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return std::nullopt;
    return NSKeyedUnarchiver::unarchiveObjectWithData(*data);
}
}  // namespace

std::string ZBAdvertisementService::filePath() {
    return AppConfig::documentPath() + "/kZBAdvertisementPath";
}

void ZBAdvertisementService::resetOnceForTesting() {
    fetchStarted = false;
}

std::shared_ptr<UIImage> ZBAdvertisementService::getAdvertisementImage() {
    if (!NSFileManager::defaultManager().fileExistsAtPath(filePath())) return nullptr;
    // The platform decoder applies the EXIF orientation when it reads the file.
    return UIImage::imageWithContentsOfFile(filePath());
}

void ZBAdvertisementService::showAdvertisemnetImageWithTapAction(TapAction tapAction) {
    auto stored = NSUserDefaults::standardUserDefaults().optionalStringForKey("appVersion");
    // A missing or different stored version ends the call before any image is read or timer
    // started.
    if (!stored || *stored != AppConfig::version()) return;
    auto image = getAdvertisementImage();
    if (!image) {
        // With no image there is no fade to set the finished flag at its end, so a delayed block
        // sets it after one second.
        DispatchQueue::main()->after(
            1.0, [] { ZBApplicationContext::sharedInstance().setIsAdvertisementFinished(true); });
        return;
    }
    tapAction_ = std::move(tapAction);
    timerCountBackCount_ = 3;
    // The service owns the timer and the view, and both hold these callbacks; a strong reference
    // would form a cycle. The caller therefore has to keep the service alive while the
    // advertisement shows, or ticks and taps do nothing.
    std::weak_ptr<ZBAdvertisementService> weakSelf = weak_from_this();
    timer_ = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [weakSelf](NSTimer&) {
        if (auto self = weakSelf.lock()) self->timerCallBack();
    });
    view_ = ZBAdvertisementView::show(image, "跳过 3", [weakSelf](bool fromImage) {
        if (auto self = weakSelf.lock()) self->didTap(fromImage);
    });
}

void ZBAdvertisementService::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ZBAdvertisementService::timerCallBack() {
    // The title is written before the count drops: the ticks at 1, 2 and 3 seconds show 3, 2 and
    // 1, and the tick at 4 seconds finds 0 and closes. Testing for zero first also keeps the
    // unsigned count from wrapping.
    if (timerCountBackCount_ > 0) {
        if (view_) view_->setSkipTitle("跳过 " + std::to_string(timerCountBackCount_));
        --timerCountBackCount_;
        return;
    }
    stopTimer();
    auto self = shared_from_this();
    // A tap can be handled between this tick and the queued block, so isTapped_ is read inside the
    // block; otherwise the count-down could start a second close.
    DispatchQueue::main()->async([self] {
        if (!self->isTapped_) self->closeWithAnimation();
    });
}

void ZBAdvertisementService::closeWithAnimation() {
    // An image tap has already dropped the view, so a close that arrives later ends here.
    if (!view_) return;
    auto self = shared_from_this();
    view_->closeWithAnimation([self] {
        self->view_.reset();
        ZBApplicationContext::sharedInstance().setIsAdvertisementFinished(true);
    });
}

void ZBAdvertisementService::didTap(bool fromImage) {
    isTapped_ = true;
    stopTimer();
    if (fromImage && tapAction_) {
        // The alert-level window goes before the action runs, so that it does not cover the screen
        // the action opens.
        if (view_) view_->close();
        view_.reset();
        // Moving the action out first means it runs at most once, even if it leads back into this
        // object. It is called with a null screen when no jump target can be made, so it has to
        // accept null.
        auto action = std::move(tapAction_);
        tapAction_ = nullptr;
        action(advertisememtTapAction());
        return;
    }
    auto self = shared_from_this();
    DispatchQueue::main()->async([self] { self->closeWithAnimation(); });
}

std::shared_ptr<UIViewController> ZBAdvertisementService::advertisememtTapAction() {
    if (AuthorizationCenter::defaultCenter().loginWithRecentUsedAccount().empty()) return nullptr;
    auto mode = storedArchive(jumpModeKey);
    if (!mode) return nullptr;
    auto number = ZBTabBarController::jumpModeOf(*mode);
    if (!number) return nullptr;
    // Mode 0 needs a stored address and gives no screen without a string one; other modes are
    // passed on with an empty value.
    if (*number == 0) {
        auto url = storedArchive(jumpURLKey);
        if (!url || !url->isString()) return nullptr;
        return ZBTabBarController::screenForJumpMode(0, *url, false);
    }
    return ZBTabBarController::screenForJumpMode(*number, Value(), false);
}

void ZBAdvertisementService::saveJumpModeWithDic(const Value& data) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    auto mode = ZBTabBarController::jumpModeOf(data["mode"]);
    // The address is written for mode 0 alone, and before the mode that refers to it. An older
    // address may stay behind under another mode, but advertisememtTapAction reads it for mode 0
    // only.
    if (mode && *mode == 0)
        defaults.setData(NSKeyedArchiver::archivedDataWithRootObject(data["data"]), jumpURLKey);
    defaults.setData(NSKeyedArchiver::archivedDataWithRootObject(data["mode"]), jumpModeKey);
}

void ZBAdvertisementService::saveImageToFile() {
    // The exchange tests and sets the flag in one atomic step, so two threads calling together
    // cannot both start a fetch. A failed request leaves the flag set, so there is no retry in the
    // same process.
    if (fetchStarted.exchange(true)) return;
    ZBApplicationContext::sharedInstance().defaultQueuePool()->basicQueue()->async([] {
        Value parameters = Value::dictionary({{"roleType", Value(2)}});
        auto firework = PLXFirework::create("/v1/config/boot-page/", parameters, PLXRequestMethodGET);
        firework->resumeWithSuccessBlock(
            [](const std::shared_ptr<PLXFirework>& answered) {
                const Value data = answered->responseJSONObject()["data"];
                saveJumpModeWithDic(data);
                const Value& url = data["url"];
                if (!url.isString() || url.string().empty()) return;
                const std::string partial = filePath() + ".download";
                // Clears a partial file left by an interrupted earlier run before the download
                // writes to the same path.
                NSFileManager::defaultManager().removeItemAtPath(partial);
                auto download = PLXDownloadFirework::create(url.string(), partial);
                download->resumeWithSuccessBlock(
                    [partial](const std::shared_ptr<PLXFirework>&) {
                        // Only a complete file replaces the image shown at the next launch.
                        NSFileManager::defaultManager().replaceItemAtPath(filePath(), partial);
                    },
                    [partial](const std::shared_ptr<PLXFirework>&) {
                        NSFileManager::defaultManager().removeItemAtPath(partial);
                    });
            },
            [](const std::shared_ptr<PLXFirework>& answered) {
                const Value& code = answered->responseJSONObject()["code"];
                // Only the no-data answer deletes the saved image, after which the next showing
                // takes the no-image path. Other failures, such as a lost connection, keep the old
                // image.
                if (code.isNumber() && code.longLongValue() == ZBNetWorkError::noDataCode)
                    NSFileManager::defaultManager().removeItemAtPath(filePath());
            });
    });
}
