// The month and year grids of the calendar screen: who is away on which day, in colour.
#include <algorithm>
#include <chrono>

#include "app/absence_manager.h"
#include "core/calendar_grid.h"
#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr const char* kCellBorder = "#bdc3c7";
constexpr const char* kHeadingBackground = "#ecf0f1";

// Copies the first four columns of each row in order, so positions from DayIndex index both this
// vector and the rows.
std::vector<core::GridEntry> grid_entries(const std::vector<db::Row>& rows) {
    std::vector<core::GridEntry> entries;
    entries.reserve(rows.size());
    for (const auto& row : rows) entries.push_back({row[0], row.text(1), row.text(2), row.text(3)});
    return entries;
}

// Exactly '#' plus six hex digits, such as "#1a2B3c". Short forms like "#abc" and colour names go
// through the toolkit check instead.
bool plain_hex_color(const std::string& color) {
    if (color.size() != 7 || color[0] != '#') return false;
    return color.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
}

// Day of the month's end, from whatever count core::days_in_month gives.
year_month_day last_day(int y, int m) {
    return year{y} / month{static_cast<unsigned>(m)} /
           day{static_cast<unsigned>(core::days_in_month(y, m))};
}

// Colours that the toolkit cannot draw (a team or department colour written into the database
// by other means) would stop the whole grid at the first cell; such a person falls back to
// the stable colour of their name.
core::ColorMap drawable_colors(tk::Interp& root, core::ColorMap colors) {
    // Caches each distinct non-hex colour's result, so the toolkit is asked once per colour
    // however many people share it.
    std::map<std::string, bool> checked;
    for (auto& [name, color] : colors) {
        if (plain_hex_color(color)) continue;
        auto known = checked.find(color);
        if (known == checked.end()) {
            bool ok = true;
            try {
                // winfo rgb raises TclError for a colour the toolkit cannot resolve.
                root.call({"winfo", "rgb", ".", color});
            } catch (const tk::TclError&) {
                ok = false;
            }
            known = checked.emplace(color, ok).first;
        }
        // colors was taken by value, so only the returned copy changes.
        if (!known->second) color = AbsenceManager::_stable_color_for_key(name);
    }
    return colors;
}

}  // namespace

// Zero for either argument means the current year or month. The frame gets seven equal columns
// (uniform group "day") and rows for the headings and for each week. The absences for the first to
// last day are fetched once and indexed by day.
void AbsenceManager::create_month_grid(int year_shown, int month_shown) {
    if (year_shown == 0) year_shown = current_year;
    if (month_shown == 0) month_shown = current_month;
    const auto weeks = core::month_weeks(year_shown, static_cast<unsigned>(month_shown));

    const auto frame = root.create("ttk::frame", grid_container);
    root.pack(frame, {"-fill", "both", "-expand", 1});
    for (int column = 0; column < 7; ++column)
        root.call({"grid", "columnconfigure", frame, column, "-weight", 1, "-uniform", "day"});
    // Inclusive bound: row 0 holds the headings and each week takes one more row, so five weeks
    // use rows 0 to 5.
    for (int row = 0; row <= static_cast<int>(weeks.size()); ++row)
        root.call({"grid", "rowconfigure", frame, row, "-weight", 1});
    const auto bold = font(10, true);
    const auto small = font(8);
    for (int column = 0; column < 7; ++column) {
        const auto heading = root.create(
            "label", frame,
            {"-text", core::GERMAN_DAYS_SHORT[static_cast<std::size_t>(column)], "-font", bold,
             "-background", kHeadingBackground, "-anchor", "center"});
        root.grid(heading, {"-row", 0, "-column", column, "-sticky", "nsew", "-padx", px(1),
                            "-pady", px(1)});
    }

    const year_month_day first = year{year_shown} / month{static_cast<unsigned>(month_shown)} / 1;
    const year_month_day last = last_day(year_shown, month_shown);
    const auto rows =
        get_absences_for_period(core::format_date(first), core::format_date(last), current_calendar);
    const auto colors =
        drawable_colors(root, get_employee_colors_for_calendar(rows, current_calendar));
    const auto entries = grid_entries(rows);
    // index.on(date) yields positions into entries for each day of the shown month.
    const core::DayIndex index(entries, first, last);

    for (const auto& [row, column, date] :
         core::month_cells(year_shown, static_cast<unsigned>(month_shown))) {
        const auto cell = root.create(
            "frame", frame,
            {"-background", "white", "-highlightthickness", 1, "-highlightbackground",
             kCellBorder, "-highlightcolor", kCellBorder});
        // Offset by one because row 0 holds the weekday headings.
        root.grid(cell, {"-row", row + 1, "-column", column, "-sticky", "nsew", "-padx", px(1),
                         "-pady", px(1)});
        const auto number = root.create(
            "label", cell,
            {"-text", static_cast<unsigned>(date.day()), "-font", bold, "-background", "white"});
        root.pack(number, {"-anchor", "nw", "-padx", px(2, 0)});
        const auto& on_day = index.on(date);
        // At most MONTH_CELL_NAMES names are drawn per day; further absences that day are not
        // shown in the cell.
        const std::size_t shown = std::min(on_day.size(), core::MONTH_CELL_NAMES);
        for (std::size_t i = 0; i < shown; ++i) {
            const auto label_model = core::month_name_label(entries[on_day[i]], colors);
            const auto name = root.create(
                "label", cell,
                {"-text", label_model.text, "-background", label_model.background,
                 "-foreground", label_model.foreground, "-font", small, "-anchor", "w"});
            root.pack(name, {"-fill", "x", "-padx", px(1), "-pady", 0});
            create_tooltip(name, label_model.tooltip);
        }
    }
}

// Fetches current_year's absences once and lays out twelve month tiles in a grid of four columns
// and three rows that share one uniform size.
void AbsenceManager::create_year_grid() {
    const int shown_year = current_year;
    const year_month_day first = year{shown_year} / 1 / 1;
    const year_month_day last = year{shown_year} / 12 / 31;
    const auto rows =
        get_absences_for_period(core::format_date(first), core::format_date(last), current_calendar);
    const auto colors =
        drawable_colors(root, get_employee_colors_for_calendar(rows, current_calendar));
    const auto entries = grid_entries(rows);
    const core::DayIndex index(entries, first, last);

    for (int column = 0; column < 4; ++column)
        root.call({"grid", "columnconfigure", grid_container, column, "-weight", 1, "-uniform",
                   "month"});
    for (int row = 0; row < 3; ++row)
        root.call(
            {"grid", "rowconfigure", grid_container, row, "-weight", 1, "-uniform", "month"});
    const auto title_font = font(10, true);
    const auto day_font = font(7);
    for (int m = 1; m <= 12; ++m) {
        const auto tile = root.create("ttk::frame", grid_container,
                                      {"-style", "Calendar.TFrame", "-padding", px(3), "-relief",
                                       "solid", "-borderwidth", 1});
        // Month m goes to row (m-1)/4 and column (m-1)%4; June (6) lands at row 1, column 1.
        root.grid(tile, {"-row", (m - 1) / 4, "-column", (m - 1) % 4, "-padx", px(3), "-pady",
                         px(3), "-sticky", "nsew"});
        const auto title = root.create(
            "ttk::label", tile,
            {"-text", core::GERMAN_MONTHS[static_cast<std::size_t>(m)], "-font", title_font,
             "-anchor", "center"});
        root.pack(title, {"-fill", "x"});
        const auto days = root.create("ttk::frame", tile);
        root.pack(days, {"-fill", "both", "-expand", 1});
        for (int column = 0; column < 7; ++column)
            root.call({"grid", "columnconfigure", days, column, "-weight", 1});
        for (const auto& [row, column, date] :
             core::month_cells(shown_year, static_cast<unsigned>(m))) {
            const auto& on_day = index.on(date);
            // The day takes the colour of its first entry only; the tooltip lists every entry on
            // that day.
            const std::string background =
                on_day.empty() ? std::string("white")
                               : core::year_day_color(entries[on_day.front()], colors);
            const auto label = root.create(
                "label", days,
                {"-text", static_cast<unsigned>(date.day()), "-width", 2, "-font", day_font,
                 "-background", background});
            root.grid(label, {"-row", row, "-column", column, "-sticky", "nsew", "-padx", px(1),
                              "-pady", px(1)});
            if (!on_day.empty()) create_tooltip(label, core::day_tooltip(entries, on_day));
        }
    }
}

}  // namespace merido
