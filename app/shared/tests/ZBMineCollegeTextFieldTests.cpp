// The goal field's look, pixel by pixel: one light line along its bottom, inset 10 pt from either side,
// and nothing else over the white of the field.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ScreenRenderer.h"
#include "UIImage.h"
#include "ZBMineCollegeTextField.h"

namespace {

using RGBA = std::array<int, 4>;
const RGBA white{255, 255, 255, 255}, line{230, 230, 230, 255};

// The field drawn at 4 pixels per point, so that the half-point line fills whole pixel rows.
constexpr int kScale = 4;

std::shared_ptr<UIImage> render(const std::shared_ptr<UIView>& view) {
    return ScreenRenderer::snapshotView(view, kScale);
}

RGBA pixel(const std::shared_ptr<UIImage>& image, int x, int y) {
    std::uint8_t rgba[4];
    image->CGImage()->pixelAt(x, y, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void expectNear(const RGBA& actual, const RGBA& expected, const std::string& where) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 3) << where << " component " << i;
}

TEST(ZBMineCollegeTextField, DrawsOneBottomLineInsetTenPoints) {
    const CGSize sizes[] = {{200, 40}, {301, 17}, {120, 30}};
    for (CGSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        auto field = ZBMineCollegeTextField::create(CGRectMake(30, 50, size.width, size.height));
        auto image = render(field);
        const int w = static_cast<int>(size.width) * kScale, h = static_cast<int>(size.height) * kScale;
        ASSERT_EQ(image->CGImage()->width(), w);
        ASSERT_EQ(image->CGImage()->height(), h);
        // The line is 0.5 pt (2 pixels) centred 0.5 pt above the bottom: rows h-3 and h-2.
        const int left = 10 * kScale, right = w - 10 * kScale;
        const struct {
            const char* where;
            int x, y;
            RGBA colour;
        } checks[] = {
            {"line, middle, upper row", w / 2, h - 3, line}, {"line, middle, lower row", w / 2, h - 2, line},
            {"line, first pixel", left, h - 2, line},        {"line, last pixel", right - 1, h - 2, line},
            {"left of the line", left - 1, h - 2, white},    {"right of the line", right, h - 2, white},
            {"below the line", w / 2, h - 1, white},         {"above the line", w / 2, h - 4, white},
            {"middle of the field", w / 2, h / 2, white},    {"top left corner", 0, 0, white},
        };
        for (const auto& check : checks)
            expectNear(pixel(image, check.x, check.y), check.colour, check.where);
    }
}

TEST(ZBMineCollegeTextField, TheBaseFieldHasNoSuchLine) {
    auto base = ZBTextField::create(CGRectMake(0, 0, 200, 40));
    auto image = render(base);
    expectNear(pixel(image, 100 * kScale, 40 * kScale - 2), white, "base field bottom");
    auto field = ZBMineCollegeTextField::create();
    EXPECT_EQ(*field->textColor(), *base->textColor());  // the rest of its look is the base field's
    EXPECT_EQ(field->clearButtonMode(), UITextFieldViewMode::WhileEditing);
    EXPECT_EQ(field->textRectForBounds(CGRectMake(0, 0, 200, 40)), CGRectMake(10, 10, 180, 20));
}

}  // namespace
