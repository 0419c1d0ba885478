#pragma once
// ZBQAReportTitleView: the header at the top of every analysis report — a yellow banner picture, a round
// avatar, the line "<student>专属报告" and the report's name under it. A sample report shows the app's
// logo and the fixed sample title of its kind ("…全科样例报告" or "…单科样例报告") instead. A real header
// reads the signed-in account's bound student name when its label is made and loads the account's avatar
// through the remote-image loader; without an avatar, or while and when loading fails, the placeholder
// picture stays. The header's height follows its texts: the report name wraps and reaches its bottom.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

class UIImageView;
class UILabel;

class ZBQAReportTitleView : public UIView {
public:
    static std::shared_ptr<ZBQAReportTitleView> create(bool isExample, bool isAll);
    ZBQAReportTitleView(bool isExample, bool isAll);

    // Sample headers take their kind's sample title; every header takes the report name.
    void renderViewWithTitle(const std::string& title);

    bool isExample() const { return isExample_; }
    bool isAll() const { return isAll_; }
    const std::shared_ptr<UIImageView>& bannerImageView();
    const std::shared_ptr<UIImageView>& avatarImageView();
    const std::shared_ptr<UILabel>& nameLabel();
    const std::shared_ptr<UILabel>& reportNameLabel();

    static constexpr const char* sampleAllTitle = "Veltrasco全科样例报告";
    static constexpr const char* sampleSingleTitle = "Veltrasco单科样例报告";
    static constexpr const char* avatarPlaceholder = "score_avatar_boy";
    static constexpr const char* logoImage = "veltrasco_app_logo";

private:
    void setUpViews();
    void loadAvatar();

    bool isExample_;
    bool isAll_;
    std::shared_ptr<UIImageView> bannerImageView_;
    std::shared_ptr<UIImageView> avatarImageView_;
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<UILabel> reportNameLabel_;
};
