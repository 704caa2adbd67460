/*
 * Builds a one-off Tk toplevel that lists colour swatches with labels, chosen by the view and the
 * calendar type. open makes a LegendWindow on the stack. Its constructor creates and centres the
 * toplevel and a padded body frame. heading, entry and empty_line then pack their widgets into
 * that body in the order they are called. stored_colors reads name and colour pairs of the company
 * from the database. When open returns, only the window path is left; the object itself is gone
 * and the widgets stay.
 */
#include "screens/calendar/legend_window.h"

#include "app/absence_manager.h"
#include "core/vocabulary.h"

namespace merido::calendar {
namespace {

// Stands in for a department whose stored colour is empty or cannot be drawn.
constexpr const char* kNoDepartmentColor = "#ffffff";
// Stands in for a team whose stored colour is empty or cannot be drawn.
constexpr const char* kNoTeamColor = "#999";

}  // namespace

// Every later widget goes into body_, not into the toplevel, so all of them get the frame's
// padding.
LegendWindow::LegendWindow(AbsenceManager& app, const std::string& cal_type)
    : app_(app), tk_(app.tk()) {
    window_ = tk_.create("toplevel", ".");
    tk_.call({"wm", "title", window_, "Legende (" + cal_type + ")"});
    app_.center_window(window_, 300, 400);
    body_ = tk_.create("ttk::frame", window_, {"-padding", app_.px(10)});
    tk_.pack(body_, {"-fill", "both", "-expand", 1});
}

// view "list" wins over cal_type, so the reasons are shown whatever the calendar is. Any other
// combination of view and type leaves an empty body under the title.
std::string LegendWindow::open(AbsenceManager& app, const std::string& view,
                               const std::string& cal_type) {
    LegendWindow legend(app, cal_type);
    if (view == "list") {
        legend.heading("Abwesenheitsgründe");
        // Entries follow the iteration order of REASON_COLORS. Only the home-office reason gets
        // the house symbol in parentheses after its name.
        for (const auto& [reason, color] : app.REASON_COLORS) {
            legend.entry(color, reason == core::REASON_HOME_OFFICE
                                    ? reason + " (" + std::string(core::HOUSE_SYMBOL) + ")"
                                    : reason);
        }
    } else if (cal_type == core::CALENDAR_OFFICE) {
        legend.heading("Abteilungen (Farben)");
        const auto departments = legend.stored_colors("departments", kNoDepartmentColor);
        // An empty table still gets its heading, followed by a placeholder line.
        if (departments.empty()) legend.empty_line("(Keine Abteilungen)");
        for (const auto& [name, color] : departments) legend.entry(color, name);
    } else if (cal_type == core::CALENDAR_WORKSHOP) {
        legend.heading("Teams/Bereiche (Farben)");
        const auto teams = legend.stored_colors("manager_departments", kNoTeamColor);
        if (teams.empty()) legend.empty_line("(Keine Teams definiert)");
        for (const auto& [name, color] : teams) legend.entry(color, name);
    }
    return legend.window_;
}

// Runs the query with company_key bound as $1. Each row's colour is read from column 1, and the
// rows keep the name order of the SQL.
std::vector<std::pair<std::string, std::string>> LegendWindow::stored_colors(
    const std::string& table, const std::string& fallback) {
    // `table` is one of two fixed names chosen above, never user input.
    app_.db_execute("SELECT name, color FROM " + table + " WHERE company_key = $1 ORDER BY name",
                    {app_.company_key});
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& row : app_.fetchall()) {
        std::string color = row.text(1);
        if (color.empty()) color = fallback;
        // A colour the toolkit cannot draw, stored by other means, shows as a missing one
        // instead of ending the window half built.
        try {
            // This call serves only as a check: winfo rgb raises TclError for a colour Tk does not
            // know, and its result is thrown away.
            tk_.call({"winfo", "rgb", ".", color});
        } catch (const tk::TclError&) {
            color = fallback;
        }
        result.emplace_back(row.text(0), color);
    }
    return result;
}

void LegendWindow::heading(const std::string& text) {
    // Bold size-10 heading, with vertical padding scaled through app_.px.
    const auto label = tk_.create("ttk::label", body_, {"-text", text, "-font", app_.font(10, true)});
    tk_.pack(label, {"-pady", app_.px(0, 5)});
}

void LegendWindow::entry(const std::string& color, const std::string& text) {
    const auto row = tk_.create("ttk::frame", body_);
    tk_.pack(row, {"-fill", "x", "-pady", app_.px(2)});
    // A classic Tk label serves as the swatch because it takes -background directly. Its width of
    // 2 counts characters, since it shows no image.
    const auto swatch = tk_.create("label", row, {"-width", 2, "-background", color});
    tk_.pack(swatch, {"-side", "left", "-padx", app_.px(5)});
    const auto label = tk_.create("ttk::label", row, {"-text", text});
    tk_.pack(label, {"-side", "left"});
}

void LegendWindow::empty_line(const std::string& text) {
    const auto label = tk_.create("ttk::label", body_, {"-text", text});
    tk_.pack(label);
}

}  // namespace merido::calendar

namespace merido {

// Discards the window path that open returns.
void AbsenceManager::show_legend_window(const std::string& view, const std::string& cal_type) {
    calendar::LegendWindow::open(*this, view, cal_type);
}

}  // namespace merido
