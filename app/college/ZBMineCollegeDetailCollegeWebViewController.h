#pragma once
// ZBMineCollegeDetailCollegeWebViewController: one college's page of the web front end, addressed by the
// college's id (one percent-encoded path segment). The opener sets the id and name before the view loads.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "ZBViewController.h"
#include "ZBWebView.h"

class ZBMineCollegeDetailCollegeWebViewController : public ZBViewController {
public:
    // Set before the view loads.
    std::string collegeId;
    std::string collegeName;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    const std::shared_ptr<ZBWebView>& webView();
    // The page's address, also the link that is shared.
    const std::string& shareUrlStr() const { return shareUrlStr_; }
    static std::string pageURL(const std::string& feBaseURL, const std::string& collegeId);

private:
    std::shared_ptr<ZBWebView> webView_;
    std::string shareUrlStr_;
};
