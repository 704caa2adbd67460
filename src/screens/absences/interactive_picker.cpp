// The range picker's state and operations on the application object; whichever entry screen
// was built last hosts its widgets.
#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/range_selection.h"
#include "core/year_month.h"
#include "screens/absences/range_picker.h"

namespace merido {
namespace {

absences::RangePickerLook picker_look(const AbsenceManager& app) {
    return {app.font(16, true), app.font(10, true), app.font(12), app.ui_scale};
}

}  // namespace

void AbsenceManager::reset_interactive_picker() {
    interactive_start_date.reset();
    interactive_end_date.reset();
    const auto today = core::today_local();
    interactive_view_year = static_cast<int>(today.year());
    interactive_view_month = static_cast<unsigned>(today.month());
}

void AbsenceManager::build_interactive_picker(const std::string& parent) {
    const auto view = absences::build_range_picker(
        root, parent, picker_look(*this), [this](int delta) { change_interactive_month(delta); });
    interactive_lbl = view.title_label;
    interactive_grid = view.grid;
    render_interactive_calendar();
}

void AbsenceManager::render_interactive_calendar() {
    // The state outlives its host screen; with no picker showing there is nothing to draw.
    if (interactive_grid.empty() || !root.exists(interactive_grid)) return;
    absences::draw_range_month(
        root, {interactive_lbl, interactive_grid}, picker_look(*this),
        {interactive_view_year, interactive_view_month},
        {interactive_start_date, interactive_end_date},
        [this](std::chrono::year_month_day date) { on_calendar_click(date); });
}

void AbsenceManager::on_calendar_click(std::chrono::year_month_day date) {
    const auto next = core::click_range({interactive_start_date, interactive_end_date}, date);
    interactive_start_date = next.start;
    interactive_end_date = next.end;
    // Every click rewrites both fields from the picker, replacing whatever was typed.
    for (const auto& field : {s_e, e_e}) {
        if (!field.empty() && root.exists(field)) root.call({field, "delete", 0, "end"});
    }
    if (next.start && root.exists(s_e))
        root.call({s_e, "insert", 0, core::format_date(*next.start)});
    if (next.end && root.exists(e_e)) root.call({e_e, "insert", 0, core::format_date(*next.end)});
    render_interactive_calendar();
}

void AbsenceManager::change_interactive_month(int delta) {
    const auto shown = core::shift_month({interactive_view_year, interactive_view_month}, delta);
    interactive_view_year = shown.year;
    interactive_view_month = shown.month;
    render_interactive_calendar();
}

}  // namespace merido
