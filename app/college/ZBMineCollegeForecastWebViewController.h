#pragma once
// ZBMineCollegeForecastWebViewController: the forecast of the student's admission chances, a page of the
// web front end. The opener sets the score to forecast from, its type and, for a published exam's
// score, the grade rank; the screen adds the account's region and loads the page. Every value goes into
// the address as one percent-encoded path segment (digits stay as typed).
//
// The page speaks through the script bridge: it sets the title (which brings the help button), reveals
// the share button, hands over the forecast score for the share texts and, asked "getShareSreenShot",
// answers with the address of a captured picture of the forecast. The screen acts on page messages only
// while the page on show is on the web front end (ZBWebViewController::isBridgeAllowedForURL), and only
// on values of the expected types. A captured picture is taken only from a data address of a PNG or
// JPEG picture or an https address on the front end's origin, up to `maxCapturedImageBytes`, read and
// decoded off the main thread; anything else leaves no picture. Shares go to QQ, WeChat and Weibo with
// the picture; Qzone takes it by address, so it is uploaded once per screen first.
//
// Threading: main thread only. The picture is read on a background queue and handed back on the main
// queue; the upload's answers are moved to the main queue. Blocks hold the screen weakly.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "ScriptBridge.h"
#include "UIImage.h"
#include "Value.h"
#include "ZBShareAlertView.h"
#include "ZBViewController.h"
#include "ZBWebView.h"
#include "ZBYellowButton.h"

class ZBMineCollegeForecastWebViewController : public ZBViewController {
public:
    // Where a captured picture may come from.
    enum class CapturedImageSource { None, DataAddress, FrontEnd };
    static constexpr std::size_t maxCapturedImageBytes = 8 * 1024 * 1024;
    static constexpr const char* pageName = "PageMineCollegeForecast";

    // Set before the view loads.
    std::string scoreGoal;
    std::string scoreType;
    std::optional<std::string> gradeRank;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void rightBarButtonPressed() override { helpButtonAction(); }

    const std::shared_ptr<ZBWebView>& webView();
    const std::shared_ptr<ScriptBridge>& bridge() const { return bridge_; }
    const std::shared_ptr<ZBYellowButton>& shareButton();
    const std::shared_ptr<UIView>& lineView();
    const std::shared_ptr<ZBShareAlertView>& shareAlertView() const { return shareAlertView_; }
    const std::shared_ptr<UIImage>& shareImage() const { return shareImage_; }
    const std::string& imageUrlStr() const { return imageUrlStr_; }
    bool isUploadedImage() const { return isUploadedImage_; }
    const std::string& forecastScore() const { return forecastScore_; }

    // Opens the explanation page.
    void helpButtonAction();
    // Asks the page for its captured picture and opens the share sheet.
    void showShareAlertView();
    void hide();
    void shareOfButtonTag(long tag);
    void shareOfSNSTypes(const std::string& platform);
    // Qzone: uploads the captured picture once, then shares its address.
    void uploadImage();
    // Reads the picture an answer to "getShareSreenShot" names; it becomes `shareImage` (none when the
    // answer names no readable picture of an accepted source).
    void decodeShareImage(const Value& answer);

    // The page's address for these values and the account's region (the default region without one).
    std::string pageURL() const;
    static std::string pageURL(const std::string& feBaseURL, const std::string& scoreGoal,
                               const std::string& scoreType, const std::string& gradeRank,
                               const std::string& regionCode);
    // The share text of a platform on a day (pure).
    static std::string shareText(const std::string& platform, long long year, int month, int day,
                                 const std::string& forecastScore, const std::string& appStoreURL,
                                 const std::string& weiboPageURL);
    static CapturedImageSource capturedImageSource(const std::string& address, const std::string& feBaseURL);
    // The picture bytes of an accepted address, read at once (blocks for an https address; never call
    // it on the main thread); none for anything else, and above the size cap.
    static std::optional<Bytes> capturedImageBytes(const std::string& address, const std::string& feBaseURL);

private:
    std::shared_ptr<ZBMineCollegeForecastWebViewController> self();
    void handlePageMessage(const Value& message);
    void showHelpButton();
    void styleNavigation();

    std::shared_ptr<ZBWebView> webView_;
    std::shared_ptr<ScriptBridge> bridge_;
    std::shared_ptr<ZBYellowButton> shareButton_;
    std::shared_ptr<UIView> lineView_, statusLineView_;
    std::shared_ptr<ZBShareAlertView> shareAlertView_;
    std::shared_ptr<UIImage> shareImage_;
    std::string imageUrlStr_;
    bool isUploadedImage_ = false;
    std::string forecastScore_;
    // Answers are read in the background; only the latest one asked for may set the picture.
    unsigned long imageRequest_ = 0;
};
