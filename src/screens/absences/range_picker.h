#pragma once
// A clickable month grid for choosing a period; knows only dates, the host supplies the hooks.
#include <chrono>
#include <functional>
#include <string>

#include "core/range_selection.h"
#include "core/year_month.h"
#include "tk/interp.h"

namespace merido::absences {

// The fonts, and the display's scale for the fixed pixel spacing.
struct RangePickerLook {
    tk::Obj title;
    tk::Obj weekday;
    tk::Obj day;
    double scale = 1.0;
    int px(int pixels) const;
    std::string px(int before, int after) const;
};

struct RangePickerView {
    std::string title_label;
    std::string grid;
};

// Builds the navigation row ("<", title, ">") and the grid frame inside `parent`; the arrows
// call on_step with -1 and +1. Draws nothing yet.
RangePickerView build_range_picker(tk::Interp& tk, const std::string& parent,
                                   const RangePickerLook& look, std::function<void(int)> on_step);

// Replaces the grid's content with `shown` (Monday first), coloured by `selection`; a left
// click on a day calls on_day with that date.
void draw_range_month(tk::Interp& tk, const RangePickerView& view, const RangePickerLook& look,
                      core::YearMonth shown, const core::RangeSelection& selection,
                      std::function<void(std::chrono::year_month_day)> on_day);

}  // namespace merido::absences
