#pragma once
// ZBDebugViewController: "Only Debug Mode", the development build's menu of shortcuts into feature
// screens. Twenty rows; the titled ones come first, the rest are blank and do nothing. A row whose screen
// is not in the app (not registered with ZBScreenRegistry) opens nothing. 知识点报表 and 答案解析 fetch the
// sample practice under the loading view (a failure toasts the error's text); the first then previews it.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "UITableView.h"
#include "ZBViewController.h"

class ZBDebugViewController : public ZBViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    static constexpr long kRowCount = 20;
    // The development gallery of charts and widgets, on the first row that was blank.
    static constexpr long kChartGalleryRow = 8;
    // The sample practice on the test service.
    static constexpr const char* kSamplePracticeId = "574e8c7600001c8f3f66e0f3";
    static const std::vector<std::string>& rowTitles();

    void viewDidLoad() override;
    const std::shared_ptr<UITableView>& tableView();
    // 知识点报表: the sample practice's analyses (not used) and problems, then its preview.
    void openSamplePreview();
    // 答案解析: the sample practice's analyses only; nothing opens.
    void fetchSampleAnalyses();

    long numberOfRowsInSection(UITableView&, long) override { return kRowCount; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 50; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<UITableView> tableView_;
};
