#pragma once
// ZBPalette: the app's colours, each made in one place and used by its name. A
// screen that wants a colour with another opacity takes the named one with
// `colorWithAlphaComponent`; white, black and clear are the platform's own
// (`UIColor::whiteColor()` and the like).
//
// Threading: any thread; each call makes a new colour object.
#include <memory>

#include "UIColor.h"

namespace ZBPalette {

// Brand colours.
// The brand red: primary buttons, highlighted figures, selected tabs.
std::shared_ptr<UIColor> brandRed();
// The brand red pressed.
std::shared_ptr<UIColor> brandRedPressed();
// A pale brand red: a red outline button pressed, the trend graph's fill.
std::shared_ptr<UIColor> brandRedPale();
// A deep red behind white text on the red headers.
std::shared_ptr<UIColor> brandRedDeep();
// Text on the yellow badges.
std::shared_ptr<UIColor> badgeBrown();
// The brand yellow: yellow buttons, the countdown button.
std::shared_ptr<UIColor> brandYellow();
// Amber: a yellow button pressed, links, chart bars.
std::shared_ptr<UIColor> amber();
// Orange button backgrounds.
std::shared_ptr<UIColor> orange();
// Pale yellow dots and page indicators.
std::shared_ptr<UIColor> paleYellow();
// The yellow swatch of the lost-point legend.
std::shared_ptr<UIColor> swatchYellow();

// Text, darkest first.
// Titles, navigation bar texts, large figures.
std::shared_ptr<UIColor> textTitle();
// Body text.
std::shared_ptr<UIColor> textDark();
// Secondary text, chart axis labels.
std::shared_ptr<UIColor> textMedium();
// Captions of the practice pages.
std::shared_ptr<UIColor> textSoft();
// Hints, captions, form labels.
std::shared_ptr<UIColor> textGrey();
// Faint text: empty states, help links, dividers of forms.
std::shared_ptr<UIColor> textLight();
// Placeholders and disabled texts.
std::shared_ptr<UIColor> textPale();

// Lines and backgrounds.
// The sign-in form's lines.
std::shared_ptr<UIColor> lineBeige();
// Borders of input fields, the sign-in table's separators.
std::shared_ptr<UIColor> fieldBorder();
// Borders and hairlines.
std::shared_ptr<UIColor> borderGrey();
// Grey buttons and the marks of the other side's messages.
std::shared_ptr<UIColor> buttonGrey();
// Separator lines.
std::shared_ptr<UIColor> separatorGrey();
// The background of information boxes.
std::shared_ptr<UIColor> infoGrey();
// Screen backgrounds.
std::shared_ptr<UIColor> backgroundGrey();
// The background of input bars.
std::shared_ptr<UIColor> toolbarGrey();
// Card and page backgrounds.
std::shared_ptr<UIColor> backgroundLight();
// A neutral grey: placeholders, text over pictures still loading, the share sheet's cancel.
std::shared_ptr<UIColor> neutralGrey();

// Charts and marks.
// Purple chart sets and marks.
std::shared_ptr<UIColor> chartPurple();
// Green: right answers, ranks gone up, chart sets.
std::shared_ptr<UIColor> chartGreen();
// Teal chart sets.
std::shared_ptr<UIColor> chartTeal();
// Blue chart sets and the teacher header.
std::shared_ptr<UIColor> chartBlue();
// Steel blue chart sets.
std::shared_ptr<UIColor> chartSteelBlue();
// Pink chart sets.
std::shared_ptr<UIColor> chartPink();
// The marks of one's own messages.
std::shared_ptr<UIColor> ownMessageTeal();

}  // namespace ZBPalette
