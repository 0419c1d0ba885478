/*
 * Presents an exam's real figures above a simulated set, as two sections of four rows: a heading,
 * the total, the class rank and the grade rank. The table is its own data source and delegate, and
 * it computes cells from the stored exam and simulation whenever they are asked for; either
 * pointer may be null. For the lower section, simulatedRow first reduces both to a title, a value,
 * a marker and an input flag, then valueView draws that result. A tap on the input hint travels
 * through simulateScoreAction to the delegate.
 */
#include "ZBSimulationTableView.h"

#include <cmath>
#include <cstdio>

#include "NSMutableAttributedString.h"
#include "NSTextAttachment.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UITableViewCell.h"
#include "UITapGestureRecognizer.h"
#include "ZBPalette.h"
#include "ZBScoreMarkTitle.h"

namespace {

// Display text only. The row's colour and tap follow asksForInput, so rewording the hint changes
// neither.
const char* const kInputHint = "请输入分数";

std::shared_ptr<UIColor> textColour() {
    return ZBPalette::textSoft();
}

// The input flag is tested first. Rows without a marker, such as "--" or a difference of zero,
// fall through to the ordinary text colour.
std::shared_ptr<UIColor> colourOf(const ZBSimulationTableView::SimulatedRow& row) {
    if (row.asksForInput) return ZBPalette::textPale();
    if (row.marker == ZBSimulationTableView::Marker::Up) return ZBPalette::brandRed();
    if (row.marker == ZBSimulationTableView::Marker::Down) return ZBPalette::chartGreen();
    return textColour();
}

}  // namespace

// Tables must be held by a shared_ptr, as here, because valueView calls shared_from_this. The row
// height of 50 matches the height of the heading and value labels.
std::shared_ptr<ZBSimulationTableView> ZBSimulationTableView::create(const CGRect& frame,
                                                                     UITableViewStyle style) {
    auto table = std::make_shared<ZBSimulationTableView>(frame, style);
    table->setDataSource(table);
    table->setDelegate(table);
    table->setRowHeight(50);
    return table;
}

void ZBSimulationTableView::setModel(std::shared_ptr<ZBExamModel> model) {
    model_ = std::move(model);
    reloadData();
}

// The delegate is held weakly, so once it is gone a tap does nothing.
void ZBSimulationTableView::simulateScoreAction() {
    if (auto delegate = simulationDelegate_.lock()) delegate->simulationLabelDidPress();
}

std::string ZBSimulationTableView::numberText(const Value& number) {
    if (number.isNull()) return "";
    return number.stringValue();
}

// Pure function of its arguments, with null allowed for both pointers. The row must be 0 to 3,
// since it indexes titles unchecked; the table passes 1 to 3, having built the heading itself.
ZBSimulationTableView::SimulatedRow ZBSimulationTableView::simulatedRow(long row, const ZBExamModel* exam,
                                                                        const ZBScoreSimulation* simulation) {
    static const char* const titles[] = {"", "模拟分数", "班级排名", "年级排名"};
    SimulatedRow result{titles[row], "", Marker::None, false};
    // Stands in for every missing figure, so a null pointer and an absent value take the same path
    // below. It must outlive the references bound to it.
    const Value none;
    const Value& simulated = !simulation ? none
                             : row == 1  ? simulation->realScore()
                             : row == 2  ? simulation->classRank()
                                         : simulation->gradeRank();
    // Without a simulated figure the title stays bare and no difference is worked out. Only the
    // total invites input; a rank shows "--".
    if (simulated.isNull()) {
        result.value = row == 1 ? kInputHint : "--";
        result.asksForInput = row == 1;
        return result;
    }
    result.title += "  " + numberText(simulated);
    if (row == 1) {
        // With no exam the real total counts as 0, so a simulated 600 gives "600" with Up.
        const float real = exam ? static_cast<float>(exam->realScore().doubleValue()) : 0.0f;
        // Real minus simulated: 586 against 600 gives -14, shown as "14" with Up because the
        // simulated total is higher. The sign is left to the marker.
        const float d = real - static_cast<float>(simulated.doubleValue());
        // A finite float has at most 39 digits before the point, so 64 characters are enough for
        // "%.0f".
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(d)));
        result.value = text;
        result.marker = d < 0 ? Marker::Up : d > 0 ? Marker::Down : Marker::None;
    } else {
        const Value& real = !exam ? none : row == 2 ? exam->classRank() : exam->gradeRank();
        // A smaller rank is better, so the signs are read the opposite way to the total: real 12
        // against simulated 8 gives 4, shown as "4" with Up.
        const long long d = real.longLongValue() - simulated.longLongValue();
        result.value = std::to_string(d < 0 ? -d : d);
        result.marker = d > 0 ? Marker::Up : d < 0 ? Marker::Down : Marker::None;
    }
    return result;
}

std::shared_ptr<UITableViewCell> ZBSimulationTableView::cellForRowAtIndexPath(UITableView&,
                                                                              const NSIndexPath& indexPath) {
    // Each call makes a fresh cell, so the heading label or accessory view added below never
    // lingers from another row.
    auto cell = UITableViewCell::create(UITableViewCellStyle::Value1, "");
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const long row = indexPath.row;
    if (row == 0) {
        const double width = UIScreen::mainScreen().bounds().size.width;
        auto title = UILabel::create(CGRectMake(14, 0, width - 50, 50));
        title->setAttributedText(
            ZBScoreMarkTitle::titleWithText(indexPath.section == 0 ? "最近一次考试成绩" : "模拟成绩"));
        cell->contentView()->addSubview(title);
        return cell;
    }
    cell->textLabel()->setFont(UIFont::systemFontOfSize(16));
    cell->textLabel()->setTextColor(textColour());
    if (indexPath.section == 0) {
        static const char* const titles[] = {"", "我的分数", "班级排名", "年级排名"};
        cell->textLabel()->setText(titles[row]);
        const Value none;
        const Value& value = !model_    ? none
                             : row == 1 ? model_->realScore()
                             : row == 2 ? model_->classRank()
                                        : model_->gradeRank();
        cell->detailTextLabel()->setText(numberText(value));
        cell->detailTextLabel()->setFont(UIFont::systemFontOfSize(16));
        cell->detailTextLabel()->setTextColor(textColour());
        return cell;
    }
    SimulatedRow simulated = simulatedRow(row, model_.get(), simulation_.get());
    cell->textLabel()->setText(simulated.title);
    // The simulated value goes in as an accessory view rather than detail text, because it may
    // need an icon and its own tap recogniser.
    cell->setAccessoryView(valueView(simulated));
    return cell;
}

std::shared_ptr<UIView> ZBSimulationTableView::valueView(const SimulatedRow& row) {
    auto text = std::make_shared<NSMutableAttributedString>();
    auto font = UIFont::systemFontOfSize(16);
    if (row.marker != Marker::None) {
        // If the image cannot be loaded, the number still appears in its marker colour, just
        // without the icon.
        if (auto icon =
                UIImage::imageNamed(row.marker == Marker::Up ? "ranking_icon_up" : "ranking_icon_down")) {
            auto attachment = std::make_shared<NSTextAttachment>();
            attachment->setImage(icon);
            const CGSize size = icon->size();
            // The y offset centres the icon against 11.2 points of text height: an icon 16 high
            // gets (11.2 - 16) / 2 = -2.4, which drops it slightly below the baseline.
            attachment->setBounds(CGRectMake(0, (16 * 0.7 - size.height) / 2, size.width + 10, size.height));
            text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
        }
    }
    text->appendAttributedString(NSAttributedString(
        row.value, {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, colourOf(row)}}));
    auto label = UILabel::create(CGRectMake(0, 0, 100, 50));
    label->setTextAlignment(NSTextAlignment::Right);
    label->setAttributedText(text);
    // Labels ignore touches by default, so the recogniser added below would not fire without this.
    label->setUserInteractionEnabled(true);
    if (row.asksForInput) {
        // The recogniser ends up inside the table's own view tree. A strong pointer here would
        // form a cycle and keep the table alive.
        std::weak_ptr<ZBSimulationTableView> weakSelf =
            std::static_pointer_cast<ZBSimulationTableView>(shared_from_this());
        label->addGestureRecognizer(UITapGestureRecognizer::create([weakSelf](UIGestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->simulateScoreAction();
        }));
    }
    return label;
}
