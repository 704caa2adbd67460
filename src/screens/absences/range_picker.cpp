/*
 * Draws a month grid for picking a date range and leaves all state to its host. build_range_picker
 * runs once and creates the "<", title and ">" row plus an empty grid frame. After that, the host
 * calls draw_range_month each time the month or selection changes, and each draw rebuilds the grid
 * from scratch. The arrows report a step through on_step and day clicks report a date through
 * on_day, so the host updates its state and then calls draw again.
 */
#include "screens/absences/range_picker.h"

#include <cstdio>

#include "core/dates.h"
#include "core/ui_scale.h"
#include "core/vocabulary.h"

namespace merido::absences {
namespace {

// The most week rows a month can need.
constexpr int kMaxWeekRows = 6;

// The year is zero-padded to four digits, so year 987 reads "0987"; 16 bytes hold any int.
std::string month_title(core::YearMonth shown) {
    char year[16];
    std::snprintf(year, sizeof year, "%04d", shown.year);
    return std::string(core::german_months()[shown.month]) + " " + year;
}

}  // namespace

// Fixed spacing goes through the display scale stored in the look.
int RangePickerLook::px(int pixels) const { return core::scaled_pixels(pixels, scale); }

// Two scaled values joined by a space, the form Tk takes for separate top and bottom padding.
std::string RangePickerLook::px(int before, int after) const {
    return std::to_string(px(before)) + ' ' + std::to_string(px(after));
}

RangePickerView build_range_picker(tk::Interp& tk, const std::string& parent,
                                   const RangePickerLook& look, std::function<void(int)> on_step) {
    const auto nav = tk.create("ttk::frame", parent);
    tk.pack(nav, {"-fill", "x", "-pady", look.px(0, 15)});
    const auto back =
        tk.create("ttk::button", nav, {"-text", "<", "-width", 5, "-style", "CalNav.TButton"});
    // The command is registered under the button's path, so it goes away with the button.
    tk.configure(back, {"-command", tk.command(back, [on_step] { on_step(-1); })});
    tk.pack(back, {"-side", "left"});
    RangePickerView view;
    view.title_label = tk.create("ttk::label", nav, {"-font", look.title});
    tk.pack(view.title_label, {"-side", "left", "-expand", 1});
    const auto forward =
        tk.create("ttk::button", nav, {"-text", ">", "-width", 5, "-style", "CalNav.TButton"});
    tk.configure(forward, {"-command", tk.command(forward, [on_step] { on_step(1); })});
    tk.pack(forward, {"-side", "right"});
    // Packed after the navigation row, so it sits below it and takes the remaining space.
    view.grid = tk.create("ttk::frame", parent);
    tk.pack(view.grid, {"-fill", "both", "-expand", 1});
    return view;
}

void draw_range_month(tk::Interp& tk, const RangePickerView& view, const RangePickerLook& look,
                      core::YearMonth shown, const core::RangeSelection& selection,
                      std::function<void(std::chrono::year_month_day)> on_day) {
    // Clears the previous month's headings and cells before drawing.
    for (const auto& child : tk.children(view.grid)) tk.destroy(child);
    tk.configure(view.title_label, {"-text", month_title(shown)});
    for (int column = 0; column < 7; ++column) {
        // Equal weights split the spare width evenly across the seven columns.
        tk.call({"grid", "columnconfigure", view.grid, column, "-weight", 1});
        const auto heading =
            tk.create("ttk::label", view.grid,
                      {"-text", core::german_days_short()[column], "-font", look.weekday, "-anchor",
                       "center", "-foreground", "#7f8c8d"});
        tk.grid(heading, {"-row", 0, "-column", column, "-sticky", "ew", "-pady", look.px(0, 10)});
    }
    const auto weeks = core::month_weeks(shown.year, shown.month);
    // Rows left over from a longer month would otherwise keep taking a share of the height.
    for (int row = 1; row <= kMaxWeekRows; ++row) {
        // A month with five week rows gets weight 1 on rows 1 to 5 and weight 0 on row 6.
        const int weight = row <= static_cast<int>(weeks.size()) ? 1 : 0;
        tk.call({"grid", "rowconfigure", view.grid, row, "-weight", weight});
    }
    for (const auto& [row, column, date] : core::month_cells(shown.year, shown.month)) {
        // The date's place in the selection picks its background and text colours.
        const auto colors = core::day_colors(core::mark_day(selection, date));
        const auto cell = tk.create(
            "label", view.grid,
            {"-text", static_cast<unsigned>(date.day()), "-font", look.day, "-relief", "flat",
             "-borderwidth", 1, "-cursor", "hand2", "-background", colors.background, "-foreground",
             colors.foreground, "-padx", look.px(10), "-pady", 10});
        tk.grid(cell, {"-row", row + 1, "-column", column, "-padx", look.px(3), "-pady", look.px(3),
                       "-sticky", "nsew"});
        // Each cell's binding captures its own date, so a click reports exactly that day.
        tk.bind(cell, "<Button-1>", [on_day, date](const tk::CallbackArgs&) { on_day(date); });
    }
}

}  // namespace merido::absences
