/*
 * Shows the grouped practices in a table and passes taps on to a delegate. renderWithViewModel
 * copies the row items and dates, picks the table header and reloads; the table then calls back
 * into the data source methods, which read those copies. Each cell is filled from its item and
 * given closures that forward its row to the delegate. Teacher pictures go through a cache held by
 * the view, which outlasts single renders. Views must be made through create, as the table is set
 * up in build and not in the constructor.
 */
#include "ZBTutorView.h"

#include "ConstraintMaker.h"
#include "NSAttributedString.h"
#include "NSMutableAttributedString.h"
#include "RemoteImageLoader.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel+LineSpace.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"
#include "ZBTableItem.h"
#include "ZBTableView.h"
#include "ZBTutorListViewModel.h"
#include "ZBTutorViewCell.h"

std::shared_ptr<ZBTutorView> ZBTutorView::create(const CGRect& frame) {
    auto view = std::make_shared<ZBTutorView>(frame);
    // build hands out weak pointers to the view itself, which needs a shared_ptr that already owns
    // it. That is why this step cannot move into the constructor.
    view->build();
    return view;
}

void ZBTutorView::build() {
    tableView_ = ZBTableView::create(bounds(), UITableViewStyle::Grouped);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setAllowsSelection(false);
    // A grouped table reserves space of its own above and below the rows when it has no header or
    // footer view; these nearly flat views keep that space closed.
    tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    tableView_->setTableFooterView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    tableView_->setEstimatedRowHeight(155.5);
    // Row heights come from the constraints of the cell, which must therefore form an unbroken
    // chain from top to bottom. The estimate only serves until a row has been measured.
    tableView_->setRowHeight(UITableViewAutomaticDimension);
    tableView_->setBackgroundColor(ZBPalette::backgroundGrey());
    tableView_->registerCellClass<ZBTutorViewCell>(ZBTutorViewCell::reuseIdentifier);
    // The view owns the table, so the table gets weak pointers back; strong ones would form a
    // cycle and keep both alive.
    tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(sharedSelfOf(this)));
    tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(sharedSelfOf(this)));
    tableView_->emptyDataSet().setSource(std::weak_ptr<EmptyDataSetSource>(sharedSelfOf(this)));
    addSubview(tableView_);
}

const std::shared_ptr<UIImageView>& ZBTutorView::bannerImageView() {
    // Built on first use and then kept, so later renders put the same banner back with its labels
    // and tap handler.
    if (!bannerImageView_) {
        const CGFloat width = UIScreen::mainScreen().bounds().size.width;
        auto image = UIImage::imageNamed("raise_bg_banner");
        const CGSize size = image ? image->size() : CGSizeMake(750, 180);
        bannerImageView_ = UIImageView::create(image);
        // The height keeps the picture's proportions: a 750 by 180 image on a 375 pt wide screen
        // gives 375 * 180 / 750 = 90. The check on the width avoids a division by zero.
        bannerImageView_->setFrame(
            CGRectMake(0, 0, width, size.width > 0 ? width * size.height / size.width : 90));
        bannerImageView_->setUserInteractionEnabled(true);
        // The view owns the banner and through it this handler, so the handler holds the view
        // weakly.
        auto weakSelf = weakSelfOf(this);
        bannerImageView_->addGestureRecognizer(
            UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
                if (auto self = weakSelf.lock())
                    if (auto delegate = self->delegate_.lock()) delegate->bannerDidPress();
            }));
        auto top = UILabel::create();
        top->setText("您的老师辅导还没有报告结果");
        auto bottom = UILabel::create();
        bottom->setText("可查看样例报告");
        for (const auto& label : {top, bottom}) {
            label->setTextColor(UIColor::whiteColor());
            label->setFont(UIFont::systemFontOfSize(14));
            bannerImageView_->addSubview(label);
        }
        auto arrow = UIImageView::create(UIImage::imageNamed("raise_icon_banner"));
        bannerImageView_->addSubview(arrow);
        auto banner = bannerImageView_;
        // The two labels sit 4.5 pt above and below the centre line, which leaves 9 pt between
        // them.
        top->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(banner);
            make.bottom().equalTo(banner, Attribute::CenterY).offset(-4.5);
        });
        bottom->makeConstraints([&](ConstraintMaker& make) {
            make.centerX().equalTo(banner);
            make.top().equalTo(banner, Attribute::CenterY).offset(4.5);
        });
        arrow->makeConstraints([&](ConstraintMaker& make) {
            make.centerY().equalTo(bottom);
            make.left().equalTo(bottom, Attribute::Right).offset(4);
        });
    }
    return bannerImageView_;
}

void ZBTutorView::renderWithViewModel(const ZBTutorListViewModel& viewModel) {
    // The copies must be in place before reloadData, since the table asks for sections, rows and
    // headers from them.
    dataSource_ = viewModel.tableviewItemArr();
    dateArr_ = viewModel.dateArr();
    if (viewModel.isShowBanner())
        tableView_->setTableHeaderView(bannerImageView());
    else
        tableView_->setTableHeaderView(UIView::create(CGRectMake(0, 0, 0.001, 0.001)));
    tableView_->reloadData();
}

long ZBTutorView::numberOfRowsInSection(UITableView&, long section) {
    return section >= 0 && static_cast<std::size_t>(section) < dataSource_.size()
               ? static_cast<long>(dataSource_[static_cast<std::size_t>(section)].size())
               : 0;
}

// Takes the text between the markers: "x/zb-imgMage/a/b.png?KSSAccessKeyId=1" gives "a/b.png". The
// end marker is searched only behind the start marker, so an earlier occurrence does not count.
std::string ZBTutorView::objectKeyOfURL(const std::string& url) {
    static const std::string start = "zb-imgMage/", end = "?KSSAccessKeyId";
    const std::size_t from = url.find(start);
    if (from == std::string::npos) return {};
    const std::size_t keyStart = from + start.size();
    const std::size_t to = url.find(end, keyStart);
    if (to == std::string::npos) return {};
    return url.substr(keyStart, to - keyStart);
}

// Picks one of three sources: a bundled image for a subject icon, the cached picture for a known
// object key, or a load from the address with a default picture as placeholder.
void ZBTutorView::showAvatar(const std::shared_ptr<UIButton>& button, const ZBTableItem& item) {
    if (!item.additionJudge()) {
        button->setImage(UIImage::imageNamed(item.imageName()), UIControlStateNormal);
        return;
    }
    const std::string key = objectKeyOfURL(item.imageName());
    // An address without both markers has no key. It is still loaded below, but neither looked up
    // nor stored, as all such addresses would share the empty key.
    if (!key.empty()) {
        auto cached = urlCache_.find(key);
        if (cached != urlCache_.end()) {
            button->setImage(cached->second, UIControlStateNormal);
            return;
        }
    }
    auto weakSelf = weakSelfOf(this);
    setImageWithURL(button, item.imageName(), UIControlStateNormal, UIImage::imageNamed("default_avatar"),
                    [weakSelf, key](std::shared_ptr<UIImage> image) {
                        auto self = weakSelf.lock();
                        // The view may be gone when the load ends. A null image is not stored, so
                        // a later display of the row tries the load again.
                        if (self && image && !key.empty()) self->urlCache_[key] = image;
                    });
}

std::shared_ptr<UITableViewCell> ZBTutorView::cellForRowAtIndexPath(UITableView& tableView,
                                                                    const NSIndexPath& indexPath) {
    // Cells are reused for other rows, so the texts, button states, index path and actions are set
    // again on each call.
    auto cell = std::static_pointer_cast<ZBTutorViewCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBTutorViewCell::reuseIdentifier, indexPath));
    // at() throws on an index outside the copied data instead of reading past the end.
    const auto& item = *dataSource_.at(static_cast<std::size_t>(indexPath.section))
                            .at(static_cast<std::size_t>(indexPath.row));
    cell->titleLabel()->setText(item.text());
    cell->contentLabel()->setText(item.detailText());
    cell->contentLabel()->setFont(UIFont::systemFontOfSize(12));
    cell->contentLabel()->setTextColor(ZBPalette::textGrey());
    addLineSpace(*cell->contentLabel(), 4);
    cell->deadLineLabel()->setText(item.additionTextOne());
    if (item.additionTextOneColor()) cell->deadLineLabel()->setTextColor(item.additionTextOneColor());
    cell->redButton()->setTitle(item.additionTextTwo(), UIControlStateNormal);
    cell->redButton()->setEnabled(item.additionTwoEnable());
    // A transparent button keeps its place in the layout. It is disabled along with it, so a
    // hidden preview cannot be triggered.
    cell->watchButton()->setAlpha(item.isShow() ? 1 : 0);
    cell->watchButton()->setEnabled(item.isShow());
    // The first row of a day sits directly under the date header and needs no gap.
    cell->setIsShowTopGray(indexPath.row > 0);
    cell->setIndexPath(indexPath);
    auto weakSelf = weakSelfOf(this);
    // The view owns the table and the table its cells, so a strong reference in this closure would
    // close a cycle. The row comes in as an argument when the button is tapped and is not captured
    // here.
    cell->setRedButtonAction([weakSelf](const NSIndexPath& path) {
        if (auto self = weakSelf.lock())
            if (auto delegate = self->delegate_.lock()) delegate->redButtonDidPressWithIndexPath(path);
    });
    cell->setWatchButtonAction([weakSelf](const NSIndexPath& path) {
        if (auto self = weakSelf.lock())
            if (auto delegate = self->delegate_.lock()) delegate->watchButtonDidPressWithIndexPath(path);
    });
    showAvatar(cell->avatarButton(), item);
    return cell;
}

std::shared_ptr<UIView> ZBTutorView::viewForHeaderInSection(UITableView&, long section) {
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto head = UIView::create(CGRectMake(0, 0, width, 40));
    auto label = UILabel::create();
    // A section without a date gets an empty title and keeps the 40 pt header.
    label->setText(section >= 0 && static_cast<std::size_t>(section) < dateArr_.size()
                       ? dateArr_[static_cast<std::size_t>(section)]
                       : "");
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(ZBPalette::textDark());
    head->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) { make.center().equalTo(head); });
    return head;
}

std::shared_ptr<NSAttributedString> ZBTutorView::titleForEmptyDataSet(UIScrollView&) {
    return std::make_shared<NSAttributedString>(
        emptyTitle, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                                 {NSForegroundColorAttributeName, ZBPalette::textLight()}});
}
