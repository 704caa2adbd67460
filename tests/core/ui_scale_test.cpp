/*
 * Checks ui_scale_for, which turns a display's density relative to 72 dpi into a scale in quarter
 * steps that never drops below 1, even for zero or negative input; it also checks scaled_pixels.
 */
#include "core/ui_scale.h"

#include <gtest/gtest.h>

namespace merido::core {
namespace {

TEST(UiScaleTest, FollowsTheDisplayDensityInQuarterStepsNeverBelowOne) {
    const struct {
        double dpi;
        double scale;
    } cases[] = {
        {72, 1.0},  {96, 1.0},  {100, 1.0},  // Xvfb's default is about 100 dpi
        {110, 1.0}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2.0}, {288, 3.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ui_scale_for(c.dpi / 72.0), c.scale) << c.dpi << " dpi";
    }
    EXPECT_DOUBLE_EQ(ui_scale_for(0.0), 1.0);
    EXPECT_DOUBLE_EQ(ui_scale_for(-3.0), 1.0);
}

TEST(UiScaleTest, ScaledPixelsRoundToWholePixels) {
    EXPECT_EQ(scaled_pixels(1400, 1.0), 1400);
    EXPECT_EQ(scaled_pixels(1400, 2.0), 2800);
    EXPECT_EQ(scaled_pixels(45, 1.25), 56);
    // 25 × 1.5 = 37.5 rounds up to 38.
    EXPECT_EQ(scaled_pixels(25, 1.5), 38);
}

}  // namespace
}  // namespace merido::core
