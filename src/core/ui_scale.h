#pragma once
// How much the program's fixed pixel sizes grow on a high-density display.
namespace merido::core {

// The factor for Tk's `tk scaling` (pixels per point): the display's density against 96 dpi,
// in the desktop's usual quarter steps (100 %, 125 %, 150 %, 200 % …) and never below 1, so an
// ordinary display of 90–110 dpi keeps the exact sizes.
double ui_scale_for(double tk_scaling);

// `pixels` at `scale`, rounded to whole pixels.
int scaled_pixels(int pixels, double scale);

}  // namespace merido::core
