/*
 * Declares the cell and the small enums that choose its look. Style and reuse identifier are fixed
 * at construction; the rest is set through setters, and those that move something mark the cell
 * for layout. The table drives the selection, separator and delete-confirmation state from
 * outside, while screens fill the content view and the labels.
 */
#pragma once
// A row of a table: a content view (where screens put their subviews), the style's text and detail
// labels and image view (made when first asked for), an accessory (type or custom view), background and
// selected-background views, and the selected / highlighted state that the table sets. Subclasses
// override setSelected / setHighlighted to restyle, and prepareForReuse to clear.
//
// Threading: main thread only.
#include <memory>
#include <string>

#include "UIView.h"

// Forward declarations are enough because the cell holds these only through shared pointers. Code
// that calls into a label or image view has to include its header.
class UILabel;
class UIImageView;

// The style decides whether there is a detail label, the label fonts and where layoutSubviews puts
// the labels.
enum class UITableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class UITableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
// The cell tells only None apart from the rest: the other values show the same selected
// background.
enum class UITableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class UITableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                             std::string reuseIdentifier = "");
    static std::shared_ptr<UITableViewCell> create(UITableViewCellStyle style,
                                                   const std::string& reuseIdentifier) {
        return std::make_shared<UITableViewCell>(style, reuseIdentifier);
    }

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // These accessors return references to the cell's own members, so a caller that may outlive
    // the cell should copy the pointer.
    const std::shared_ptr<UIView>& contentView();
    const std::shared_ptr<UILabel>& textLabel();
    // nullptr in the default style, which has no detail.
    std::shared_ptr<UILabel> detailTextLabel();
    const std::shared_ptr<UIImageView>& imageView();

    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    std::shared_ptr<UIView> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<UIView> view);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view);
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    // Marks the inset as the cell's own, after which setSeparatorLook no longer replaces it with
    // the table's.
    void setSeparatorInset(const UIEdgeInsets& insets) {
        separatorInset_ = insets;
        hasOwnSeparatorInset_ = true;
        setNeedsLayout();
    }
    UIEdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(const UIEdgeInsets& margins) {
        layoutMargins_ = margins;
        setNeedsLayout();
    }
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool v) { preservesSuperviewLayoutMargins_ = v; }

    bool isSelected() const { return selected_; }
    // Forwards to the virtual overload, so overriding that one catches both calls. In C++ such an
    // override also hides this short form when called on the subclass type, unless the subclass
    // adds a using declaration.
    void setSelected(bool selected) { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    // The base clears nothing: text, accessory and selection stay as the last row left them until
    // someone sets them again.
    virtual void prepareForReuse() {}
    bool isShowingDeleteConfirmation() const { return showingDelete_; }

    void layoutSubviews() override;
    std::string accessibilityLabel() const override;

    // Set by the table: the separator line under the row.
    void setSeparatorLook(bool visible, std::shared_ptr<UIColor> color, const UIEdgeInsets& tableInset);
    void setShowingDeleteConfirmation(bool showing) { showingDelete_ = showing; }

private:
    void updateSelectionLook();
    CGFloat accessoryWidth() const;

    // No setter exists, so the fonts chosen when the labels are made cannot fall out of step with
    // the style.
    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    // What was asked for, which need not be what shows while a custom accessory view is set.
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> accessoryView_;
    // Null whenever accessoryView_ is set or the type is None; the two accessory setters keep it
    // so, and accessoryWidth relies on it.
    std::shared_ptr<UIView> builtinAccessory_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    std::shared_ptr<UIView> defaultSelectedBackground_;
    std::shared_ptr<UIView> separatorLine_;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    // Once true it stays true, as nothing sets it back.
    bool hasOwnSeparatorInset_ = false;
    UIEdgeInsets layoutMargins_{8, 15, 8, 15};
    bool preservesSuperviewLayoutMargins_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool showingDelete_ = false;
};

using UITableViewCellPtr = std::shared_ptr<UITableViewCell>;
