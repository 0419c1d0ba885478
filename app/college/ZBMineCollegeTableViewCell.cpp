/*
 * Builds and fills the rows of the target colleges screen. The type given at creation picks one
 * builder, which creates just the views that kind needs, so the pointers of the other kinds stay
 * null and later calls use that to tell whether they apply. A college row is laid out once and
 * refilled on each reuse, while the invitation row has its fixed text from the start. The forecast
 * row's layout follows a flag that can be changed at any time.
 */
#include "ZBMineCollegeTableViewCell.h"

#include "ConstraintMaker.h"
#include "RemoteImageLoader.h"
#include "URLEncode.h"
#include "ZBPalette.h"

namespace {
std::shared_ptr<UIColor> bodyTextColor() {
    return ZBPalette::textDark();
}
}  // namespace

// Only stores the type. A cell constructed directly has no content views until build() runs, so
// cells are made through create().
ZBMineCollegeTableViewCell::ZBMineCollegeTableViewCell(UITableViewCellStyle style,
                                                       const std::string& reuseIdentifier, long type)
    : ZBTableViewCell(style, reuseIdentifier), type_(type) {}

std::shared_ptr<ZBMineCollegeTableViewCell> ZBMineCollegeTableViewCell::create(
    UITableViewCellStyle style, const std::string& reuseIdentifier, long type) {
    auto cell = std::make_shared<ZBMineCollegeTableViewCell>(style, reuseIdentifier, type);
    cell->build();
    return cell;
}

void ZBMineCollegeTableViewCell::build() {
    // The enum has long as its underlying type, so casting any long is well defined; a value
    // outside 0 to 3 reaches the default and leaves the cell empty.
    switch (static_cast<ZBMineCollegeCellType>(type_)) {
        case ZBMineCollegeCellType::Goal:
            createCellWithGoalType();
            break;
        case ZBMineCollegeCellType::AddTarget:
            createCellWithAddTargetType();
            break;
        case ZBMineCollegeCellType::Forecast:
            createCellWithForecastType();
            break;
        case ZBMineCollegeCellType::School:
            createCellWithSchoolType();
            break;
        default:
            break;
    }
}

// Needs thumbImageView_ to be set already. It must run before any label is constrained to the
// image's right edge, because both views need a common superview by then. The image spans 14 to 59
// points from the left, so a label offset by 15 starts at 74.
void ZBMineCollegeTableViewCell::placeThumbImageView() {
    auto content = contentView();
    content->addSubview(thumbImageView_);
    thumbImageView_->makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(45);
        make.left().equalTo(content).offset(14);
        make.centerY().equalTo(content);
    });
}

void ZBMineCollegeTableViewCell::createCellWithGoalType() {
    thumbImageView_ = UIImageView::create();
    thumbImageView_->layer()->setBorderWidth(0.5);
    thumbImageView_->layer()->setBorderColor(ZBPalette::borderGrey());
    placeThumbImageView();
    infoLabel_ = UILabel::create();
    infoLabel_->setFont(UIFont::systemFontOfSize(16));
    infoLabel_->setTextColor(bodyTextColor());
    // No font or colour is set here because the attributed text from percentText carries both.
    detailLabel_ = UILabel::create();
    auto content = contentView();
    content->addSubview(infoLabel_);
    content->addSubview(detailLabel_);
    // The two labels hang from the row's centre line, the name ending 4 points above it and the
    // percent starting 7 below, which leaves 11 points between them at any row height.
    infoLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(thumbImageView_, Attribute::Right).offset(15);
        make.bottom().equalTo(content, Attribute::CenterY).offset(-4);
    });
    detailLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(infoLabel_);
        make.top().equalTo(content, Attribute::CenterY).offset(7);
    });
}

void ZBMineCollegeTableViewCell::createCellWithAddTargetType() {
    thumbImageView_ = UIImageView::create(UIImage::imageNamed("icon_add_pre"));
    thumbImageView_->setHighlightedImage(UIImage::imageNamed("icon_add"));
    placeThumbImageView();
    defaultLabel_ = UILabel::create();
    defaultLabel_->setText("添加目标大学");
    defaultLabel_->setFont(UIFont::systemFontOfSize(16));
    defaultLabel_->setTextColor(bodyTextColor());
    contentView()->addSubview(defaultLabel_);
    defaultLabel_->makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(thumbImageView_, Attribute::Right).offset(15);
        make.centerY().equalTo(contentView());
    });
}

void ZBMineCollegeTableViewCell::createCellWithForecastType() {
    archievedImageView_ = UIImageView::create();
    archievedLabel_ = UILabel::create();
    contentView()->addSubview(archievedImageView_);
    contentView()->addSubview(archievedLabel_);
    // Runs the setter once with the current flag, as the two views have no constraints until then.
    setIsArchieved(isArchieved_);
}

void ZBMineCollegeTableViewCell::setIsArchieved(bool archieved) {
    isArchieved_ = archieved;
    // Without the forecast views only the flag is kept.
    if (!archievedImageView_ || !archievedLabel_) return;
    auto content = contentView();
    // Remade rather than added to, so that a second call replaces the earlier offsets instead of
    // conflicting with them. Archieved puts the image at 14 and the label at 14 + 20 = 34;
    // otherwise they are at 17 and 17 + 23 = 40.
    archievedImageView_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(content).offset(18);
        make.left().equalTo(content).offset(archieved ? 14 : 17);
    });
    archievedLabel_->remakeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(content).offset(18);
        make.left().equalTo(archievedImageView_, Attribute::Left).offset(archieved ? 20 : 23);
    });
}

std::shared_ptr<NSMutableAttributedString> ZBMineCollegeTableViewCell::percentText(
    const std::string& percent) {
    const std::string prefix = "目标全省";
    // The sign is joined to the number so both take the red: "85" gives a grey "目标全省" and a red
    // "85%". The text is not checked, so an empty percent shows a lone "%".
    const std::string value = percent + "%";
    auto text = std::make_shared<NSMutableAttributedString>();
    text->appendAttributedString(
        NSAttributedString(prefix, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                                                {NSForegroundColorAttributeName, ZBPalette::textGrey()}}));
    text->appendAttributedString(
        NSAttributedString(value, NSAttributes{{NSFontAttributeName, UIFont::systemFontOfSize(14)},
                                               {NSForegroundColorAttributeName, ZBPalette::brandRed()}}));
    return text;
}

void ZBMineCollegeTableViewCell::setContentWithModel(
    const std::shared_ptr<ZBMineCollegeTargetCollege>& model) {
    // infoLabel_ exists only in a Goal cell, where the detail label and image are created with it,
    // so this one test covers all three.
    if (!model || !infoLabel_) return;
    infoLabel_->setText(model->name().value_or(""));
    detailLabel_->setAttributedText(percentText(model->percent().value_or("")));
    auto placeholder = UIImage::imageNamed(badgePlaceholder);
    const std::string badge = model->badge().value_or("");
    // A reused row may still show another college's badge, so the placeholder is set even when
    // there is nothing to load.
    if (badge.empty())
        thumbImageView_->setImage(placeholder);
    else
        setImageWithURL(thumbImageView_, URLEncode::encodeURL(badge), placeholder);
    // A reused cell keeps its arrow, so a new one is created only when the accessory is not yet an
    // image view.
    if (!std::dynamic_pointer_cast<UIImageView>(accessoryView()))
        setAccessoryView(UIImageView::create(UIImage::imageNamed("list_icon_more_default")));
}
