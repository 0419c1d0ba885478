#pragma once
// A stand-alone settings cell: a disclosure arrow at the right, the icon at x = 14, and the first row's
// title drawn darker than the others.
//
// Threading: main thread only.
#include <memory>

#include "NSIndexPath.h"
#include "UITableViewCell.h"

class ZBTableItem;

class ZBTableViewCellFour : public UITableViewCell {
public:
    ZBTableViewCellFour();
    void layoutSubviews() override;
    // Styles the title for the row; the screen sets the texts itself.
    void setupWithItem(const std::shared_ptr<ZBTableItem>& item, const NSIndexPath& indexPath);
};
