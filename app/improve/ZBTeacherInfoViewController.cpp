/*
 * Fetches one teacher record and shows it in a two-row table under a header. The id must be set
 * before viewDidLoad(), which starts the request first and then puts the table on the page. The
 * header and the table are created on first use, so the answer's callback and the layout can ask
 * for them in either order. The record is kept in teacherInfo_, from which the rows are filled on
 * each reload.
 */
#include "ZBTeacherInfoViewController.h"

#include "ConstraintMaker.h"
#include "NSAttributedString.h"
#include "NSMutableAttributedString.h"
#include "NSParagraphStyle.h"
#include "NSTextAttachment.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIResponder+WeakSelf.h"
#include "UIScreen.h"
#include "ZBPalette.h"
#include "ZBTableView.h"
#include "ZBTeacherHeaderView.h"
#include "ZBTeacherInfo.h"
#include "ZBTeacherInfoCell.h"
#include "ZBTeacherService.h"
#include "ZBToast.h"

namespace {

// The thanks icon followed by the count, right-aligned.
std::shared_ptr<NSAttributedString> thanksText(long long count) {
    auto font = UIFont::systemFontOfSize(15);
    auto text = std::make_shared<NSMutableAttributedString>();
    // Without the icon the text is just the count.
    if (auto icon = UIImage::imageNamed(ZBTeacherInfoViewController::thankIconName)) {
        auto attachment = std::make_shared<NSTextAttachment>();
        attachment->setImage(icon);
        const CGSize size = icon->size();
        // Centres the icon on the height of the text, measured from the baseline; the descender is
        // negative. With an ascender of 14, a descender of -4 and a 16 pt icon, y is (14 - 4 - 16)
        // / 2 = -3, so the icon starts 3 pt below the baseline.
        attachment->setBounds(CGRectMake(0, (font->ascender() + font->descender() - size.height) / 2,
                                         size.width + 8, size.height));
        text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
    }
    text->appendAttributedString(NSAttributedString(std::to_string(count)));
    auto paragraph = std::make_shared<NSMutableParagraphStyle>();
    paragraph->setAlignment(NSTextAlignment::Right);
    // Applied last and over the full length, so that the icon and the digits share one font,
    // colour and alignment; text appended after this would miss them.
    text->addAttributes({{NSFontAttributeName, font},
                         {NSForegroundColorAttributeName, ZBPalette::textGrey()},
                         {NSParagraphStyleAttributeName, paragraph}},
                        NSMakeRange(0, text->length()));
    return text;
}

}  // namespace

void ZBTeacherInfoViewController::viewDidLoad() {
    ZBViewController::viewDidLoad();
    setupData();
    setupSubviews();
}

void ZBTeacherInfoViewController::setupData() {
    // The request can outlast the page. The callbacks hold it weakly, so a late answer neither
    // keeps a closed page alive nor shows a toast for it.
    auto weakSelf = weakSelfOf(this);
    ZBTeacherService::getTeacherInfoWithTeacherId(
        teacherId_,
        [weakSelf](const ZBTeacherService::TeacherList& teachers, bool) {
            auto self = weakSelf.lock();
            if (!self || teachers.empty() || !teachers.front()) return;
            self->teacherInfo_ = teachers.front();
            // The header is filled by hand because reloadData() asks the data source for the rows
            // only.
            self->headerView()->setTeacher(self->teacherInfo_);
            self->tableView()->reloadData();
        },
        [weakSelf](const ZBNetWorkError& error) {
            if (weakSelf.lock()) ZBToast::showInfo(error.localizedDescription());
        });
}

void ZBTeacherInfoViewController::setupSubviews() {
    setTitle("老师信息");
    contentView()->addSubview(tableView());
    tableView()->makeConstraints([&](ConstraintMaker& make) { make.edges().equalTo(contentView()); });
}

const std::shared_ptr<ZBTeacherHeaderView>& ZBTeacherInfoViewController::headerView() {
    if (!headerView_) {
        headerView_ =
            ZBTeacherHeaderView::create(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 183));
    }
    return headerView_;
}

const std::shared_ptr<ZBTableView>& ZBTeacherInfoViewController::tableView() {
    if (!tableView_) {
        tableView_ = ZBTableView::create(contentView()->bounds(), UITableViewStyle::Grouped);
        tableView_->registerCellClass<ZBTeacherInfoCell>(ZBTeacherInfoCell::reuseIdentifier);
        tableView_->setTableHeaderView(headerView());
        // The controller owns the table, so the table gets weak references back; strong ones would
        // keep both alive for good.
        tableView_->setDataSource(std::weak_ptr<UITableViewDataSource>(sharedSelfOf(this)));
        tableView_->setDelegate(std::weak_ptr<UITableViewDelegate>(sharedSelfOf(this)));
    }
    return tableView_;
}

std::shared_ptr<UITableViewCell> ZBTeacherInfoViewController::cellForRowAtIndexPath(
    UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = std::static_pointer_cast<ZBTeacherInfoCell>(
        tableView.dequeueReusableCellWithIdentifier(ZBTeacherInfoCell::reuseIdentifier, indexPath));
    // Both branches set both labels, because a reused cell may still show the other row's content.
    if (indexPath.row == 0) {
        cell->leftLabel()->setText("联系电话");
        cell->rightLabel()->setText(teacherInfo_ ? teacherInfo_->phone : "");
    } else {
        cell->leftLabel()->setText("获得感谢");
        cell->rightLabel()->setAttributedText(thanksText(teacherInfo_ ? teacherInfo_->thankCount : 0));
    }
    return cell;
}

void ZBTeacherInfoViewController::didSelectRowAtIndexPath(UITableView& tableView,
                                                          const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}
