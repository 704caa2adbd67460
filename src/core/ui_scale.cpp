/*
 * Turns Tk's pixels-per-point into a size factor and scales fixed pixel sizes by it.
 */
#include "core/ui_scale.h"

#include <cmath>

namespace merido::core {

double ui_scale_for(double tk_scaling) {
    constexpr double kReference = 96.0 / 72.0;
    if (!(tk_scaling > 0.0)) return 1.0;
    // 96 / 72 is Tk's scaling at 96 dpi. A scaling of 2.0 gives 1.5, which is already a quarter
    // step.
    const double quarters = std::round(tk_scaling / kReference * 4.0) / 4.0;
    return quarters < 1.0 ? 1.0 : quarters;
}

int scaled_pixels(int pixels, double scale) {
    return static_cast<int>(std::lround(pixels * scale));
}

}  // namespace merido::core
