#pragma once
// ZBMineCollegeForecastWebViewController: the forecast of the student's admission chances, a page of the
// web front end. The opener sets the score to forecast from, its type and, for a published exam's
// score, the grade rank; the screen adds the account's region and loads the page. Every value goes into
// the address as one percent-encoded path segment (digits stay as typed).
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "ZBViewController.h"
#include "ZBWebView.h"

class ZBMineCollegeForecastWebViewController : public ZBViewController {
public:
    // Set before the view loads.
    std::string scoreGoal;
    std::string scoreType;
    std::optional<std::string> gradeRank;

    void viewDidLoad() override;
    const std::shared_ptr<ZBWebView>& webView();
    // The page's address for these values and the account's region (the default region without one).
    std::string pageURL() const;
    static std::string pageURL(const std::string& feBaseURL, const std::string& scoreGoal,
                               const std::string& scoreType, const std::string& gradeRank,
                               const std::string& regionCode);

private:
    std::shared_ptr<ZBWebView> webView_;
};
