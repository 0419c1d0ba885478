/*
 * Lets the base cell place its parts, then moves the icon and the arrow to fixed horizontal
 * positions.
 */
#include "ZBTableViewCellFour.h"

#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIView+Frame.h"
#include "ZBPalette.h"

ZBTableViewCellFour::ZBTableViewCellFour() : UITableViewCell(UITableViewCellStyle::Default, "") {
    setSeparatorInset(UIEdgeInsetsZero);
    setLayoutMargins(UIEdgeInsetsZero);
}

void ZBTableViewCellFour::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    setX(imageView(), 14);
    auto arrow = std::dynamic_pointer_cast<UIImageView>(accessoryView());
    if (!arrow) {
        // Made once: setting a new accessory on every pass would ask for another layout each time.
        arrow = UIImageView::create(UIImage::imageNamed("list_icon_more_default"));
        arrow->sizeToFit();
        setAccessoryView(arrow);
    }
    // Measured from the screen's width, so the cell is taken to span it: with an 8 pt wide arrow
    // on a 375 pt screen, x is 375 - 14 - 8 = 353.
    setX(arrow, UIScreen::mainScreen().bounds().size.width - 14 - arrow->image()->size().width);
}

// The item is not read; the row alone picks the colour.
void ZBTableViewCellFour::setupWithItem(const std::shared_ptr<ZBTableItem>&, const NSIndexPath& indexPath) {
    textLabel()->setFont(UIFont::systemFontOfSize(16));
    textLabel()->setTextColor(indexPath.row == 0 ? ZBPalette::textDark() : ZBPalette::textSoft());
}
