/*
 * Keeps one overlay view per navigation bar in a table outside the bar, creating it on the first
 * colouring and reusing it until release.
 */
#include <map>

#include "UIImage+Ext.h"
#include "UINavigationBar+AlphaBar.h"
#include "UIScreen.h"

namespace {
// The overlays by bar; an entry goes when its bar does.
using Table = std::map<std::weak_ptr<const UIView>, std::shared_ptr<UIView>, std::owner_less<>>;
// The table owns its overlays strongly but its bars weakly.
Table& overlays() {
    static Table table;
    return table;
}
// The bar must already be held by a shared_ptr, or shared_from_this throws.
std::weak_ptr<const UIView> keyOf(const UINavigationBar& bar) {
    return std::static_pointer_cast<const UIView>(bar.shared_from_this());
}
}  // namespace

std::shared_ptr<UIView> overView(const UINavigationBar& bar) {
    auto& table = overlays();
    auto it = table.find(keyOf(bar));
    return it == table.end() ? nullptr : it->second;
}

void setOverView(UINavigationBar& bar, std::shared_ptr<UIView> view) {
    auto& table = overlays();
    // Entries of destroyed bars are swept on each set; owner_less still orders expired keys
    // correctly.
    std::erase_if(table, [](const auto& entry) { return entry.first.expired(); });
    if (view)
        table[keyOf(bar)] = std::move(view);
    else
        table.erase(keyOf(bar));
}

void qp_setBackGroudColor(UINavigationBar& bar, std::shared_ptr<UIColor> color) {
    auto overlay = overView(bar);
    if (!overlay) {
        bar.setBackgroundImage(imageWithColor(UIColor::clearColor(), {1, 1}));
        const CGFloat width = UIScreen::mainScreen().bounds().size.width;
        // Starts above the bar's own origin to cover the status bar.
        overlay = UIView::create({{0, -UINavigationBar::kStatusBarHeight},
                                  {width, bar.frame().size.height + UINavigationBar::kStatusBarHeight}});
        // Otherwise the overlay could take touches meant for the bar.
        overlay->setUserInteractionEnabled(false);
        bar.insertSubview(overlay, 0);
        setOverView(bar, overlay);
    }
    overlay->setBackgroundColor(std::move(color));
}

void qp_releast(UINavigationBar& bar) {
    // Must precede clearing the entry, which is how the overlay is found.
    if (auto overlay = overView(bar)) overlay->removeFromSuperview();
    setOverView(bar, nullptr);
    bar.setBackgroundImage(nullptr);
}
