#pragma once
// ZBAboutHeaderView: the accent-coloured header of the about screen: the app logo and the version label
// ("当前版本：V<version>", or the version with its build and the test mark while the test environment is
// in effect).
//
// Threading: main thread only.
#include <memory>

#include "UIImageView.h"
#include "UILabel.h"
#include "UIView.h"

class ZBAboutHeaderView : public UIView {
public:
    explicit ZBAboutHeaderView(const CGRect& frame);
    static std::shared_ptr<ZBAboutHeaderView> create(const CGRect& frame);

    const std::shared_ptr<UIImageView>& logoImageView() const { return logoImageView_; }
    const std::shared_ptr<UILabel>& versionLabel() const { return versionLabel_; }
    // The version label's text.
    static std::string versionText();

private:
    void setUpViews();
    std::shared_ptr<UIImageView> logoImageView_;
    std::shared_ptr<UILabel> versionLabel_;
};
