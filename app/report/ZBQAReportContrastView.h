#pragma once
// ZBQAReportContrastView: the first section of the single-subject report — the student's score and medals
// in the table's head, six rows of class and grade figures (averages, highest scores, shares beaten) and
// the contrast comment under a hairline. Every value arrives as finished text in the view model; a value
// the view model lacks (another subject's report without its score row) shows "- -", as before the first
// render. Medal pictures take taps, which go to the delegate; a medal number outside its range shows no
// picture and takes no taps. The section's height follows its comment.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UITableView.h"
#include "UIView.h"

class UILabel;
class UITapGestureRecognizer;
class ZBQAReportHeaderView;
class ZBQASingleReportViewModel;
class ZBTableItem;
class ZBTableView;

// What the section tells its owner; each message does nothing unless the owner overrides it.
class ZBQAReportContrastViewDelegate {
public:
    virtual ~ZBQAReportContrastViewDelegate() = default;
    virtual void titleMedalImageViewDidPress() {}
    virtual void badgeMedalImageViewDidPress() {}
};

class ZBQAReportContrastView : public UIView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBQAReportContrastView> create();
    ZBQAReportContrastView();

    void renderViewWithViewModel(const ZBQASingleReportViewModel& viewModel);

    void setDelegate(std::weak_ptr<ZBQAReportContrastViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::vector<std::shared_ptr<ZBTableItem>>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ZBTableView>& tableView();
    const std::shared_ptr<ZBQAReportHeaderView>& headerView();
    const std::shared_ptr<UIView>& lineView();
    const std::shared_ptr<UILabel>& conclusionLabel();

    void titleMedalImageViewAction();
    void badgeMedalImageViewAction();

    // The picture of a medal number, or none outside 1–4 (score) and 1–3 (progress).
    static std::optional<std::string> scoreMedalImage(long long medal);
    static std::optional<std::string> progressMedalImage(long long medal);
    static constexpr const char* placeholder = "- -";

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 44; }

private:
    void setUpViews();
    void setUpModel();
    void renderMedals(const ZBQASingleReportViewModel& viewModel);

    std::weak_ptr<ZBQAReportContrastViewDelegate> delegate_;
    std::vector<std::shared_ptr<ZBTableItem>> dataSource_;
    std::shared_ptr<ZBTableView> tableView_;
    std::shared_ptr<ZBQAReportHeaderView> headerView_;
    std::shared_ptr<UIView> lineView_;
    std::shared_ptr<UILabel> conclusionLabel_;
    std::shared_ptr<UITapGestureRecognizer> leftTapRecg_;
    std::shared_ptr<UITapGestureRecognizer> rightRecg_;
};
