/*
 * Returns each named colour as a new object built from fixed red, green and blue components, with
 * no state shared between calls. Several shades lie close together, but none is derived from
 * another, so a change to one does not carry over to its neighbours.
 */
#include "ZBPalette.h"

namespace ZBPalette {

// Brand colours.
std::shared_ptr<UIColor> brandRed() {
    return UIColor::colorWithRGB(238, 107, 82);
}
std::shared_ptr<UIColor> brandRedPressed() {
    // Against the normal red, green falls from 107 to 85 and blue from 82 to 67 while red gains 3,
    // so the pressed state looks stronger rather than just darker.
    return UIColor::colorWithRGB(241, 85, 67);
}
std::shared_ptr<UIColor> brandRedPale() {
    return UIColor::colorWithRGB(252, 195, 184);
}
std::shared_ptr<UIColor> brandRedDeep() {
    return UIColor::colorWithRGB(164, 65, 50);
}
std::shared_ptr<UIColor> badgeBrown() {
    return UIColor::colorWithRGB(119, 53, 42);
}
std::shared_ptr<UIColor> brandYellow() {
    return UIColor::colorWithRGB(251, 214, 39);
}
std::shared_ptr<UIColor> amber() {
    return UIColor::colorWithRGB(247, 190, 56);
}
std::shared_ptr<UIColor> orange() {
    // Close to amber but a separate value: 13 lower in green, 7 lower in blue and 1 higher in red.
    return UIColor::colorWithRGB(248, 177, 49);
}
std::shared_ptr<UIColor> paleYellow() {
    return UIColor::colorWithRGB(255, 232, 180);
}
std::shared_ptr<UIColor> swatchYellow() {
    return UIColor::colorWithRGB(239, 202, 115);
}

// Text, darkest first.
std::shared_ptr<UIColor> textTitle() {
    // The components of the text colours add up to 201 here, then 211, 322, 379, 426, 545 and 622,
    // so a new shade belongs where its sum fits that order.
    return UIColor::colorWithRGB(78, 63, 60);
}
std::shared_ptr<UIColor> textDark() {
    return UIColor::colorWithRGB(84, 66, 61);
}
std::shared_ptr<UIColor> textMedium() {
    return UIColor::colorWithRGB(118, 104, 100);
}
std::shared_ptr<UIColor> textSoft() {
    return UIColor::colorWithRGB(138, 123, 118);
}
std::shared_ptr<UIColor> textGrey() {
    return UIColor::colorWithRGB(153, 138, 135);
}
std::shared_ptr<UIColor> textLight() {
    return UIColor::colorWithRGB(191, 178, 176);
}
std::shared_ptr<UIColor> textPale() {
    return UIColor::colorWithRGB(214, 205, 203);
}

// Lines and backgrounds.
std::shared_ptr<UIColor> lineBeige() {
    return UIColor::colorWithRGB(223, 216, 206);
}
std::shared_ptr<UIColor> fieldBorder() {
    return UIColor::colorWithRGB(235, 231, 230);
}
std::shared_ptr<UIColor> borderGrey() {
    // From here to `backgroundLight` the greys have three equal components and grow lighter, from
    // 217 to 250.
    return UIColor::colorWithRGB(217, 217, 217);
}
std::shared_ptr<UIColor> buttonGrey() {
    return UIColor::colorWithRGB(219, 219, 219);
}
std::shared_ptr<UIColor> separatorGrey() {
    return UIColor::colorWithRGB(230, 230, 230);
}
std::shared_ptr<UIColor> infoGrey() {
    return UIColor::colorWithRGB(238, 238, 238);
}
std::shared_ptr<UIColor> backgroundGrey() {
    return UIColor::colorWithRGB(242, 242, 242);
}
std::shared_ptr<UIColor> toolbarGrey() {
    return UIColor::colorWithRGB(245, 245, 245);
}
std::shared_ptr<UIColor> backgroundLight() {
    return UIColor::colorWithRGB(250, 250, 250);
}
std::shared_ptr<UIColor> neutralGrey() {
    // Has the same red as `textGrey`, 153, but no warm tint: there green and blue drop to 138 and
    // 135.
    return UIColor::colorWithRGB(153, 153, 153);
}

// Charts and marks.
std::shared_ptr<UIColor> chartPurple() {
    return UIColor::colorWithRGB(155, 131, 213);
}
std::shared_ptr<UIColor> chartGreen() {
    return UIColor::colorWithRGB(105, 193, 112);
}
std::shared_ptr<UIColor> chartTeal() {
    return UIColor::colorWithRGB(90, 196, 196);
}
std::shared_ptr<UIColor> chartBlue() {
    return UIColor::colorWithRGB(88, 189, 229);
}
std::shared_ptr<UIColor> chartSteelBlue() {
    return UIColor::colorWithRGB(88, 135, 187);
}
std::shared_ptr<UIColor> chartPink() {
    return UIColor::colorWithRGB(240, 144, 219);
}
std::shared_ptr<UIColor> ownMessageTeal() {
    // Far deeper than `chartTeal`: red is 15 here against 90 there.
    return UIColor::colorWithRGB(15, 176, 170);
}

}  // namespace ZBPalette
