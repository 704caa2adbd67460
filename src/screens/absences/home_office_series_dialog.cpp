/*
 * Builds a window where the user collects single home-office days, either as a weekday series
 * between two typed dates or by clicking days on a month grid, and saves them all at once. Both
 * ways feed collected_; each change goes through refresh_list, which rewrites the list and then
 * redraws the grid through update_ho_cal. The shown month lives in the application's ho_cal_year
 * and ho_cal_month, so open must set them before build draws the first grid. Every button and day
 * cell holds a shared pointer to the dialog, which keeps it alive after open's caller drops its
 * pointer. save_all inserts every collected day with the single statement kInsertDays.
 */
#include "screens/absences/home_office_series_dialog.h"

#include <stdexcept>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/pg_array.h"
#include "core/vocabulary.h"
#include "core/week_series.h"
#include "core/year_month.h"

namespace merido::absences {
namespace {

// The window's width and height as handed to app_.center_window.
constexpr int kWidth = 900;
constexpr int kHeight = 600;

// Stores each collected day once and leaves out days on which the user already has an
// absence starting; one statement, so a failure stores nothing and saving again is safe.
// Starts are compared as dates: a typed start such as 5.3.2025 is the same day as 05.03.2025.
constexpr const char* kInsertDays =
    "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
    "SELECT $1::integer, d, d, $2::text, $3::text, $4::text "
    "FROM unnest($5::text[]) AS d "
    "WHERE NOT EXISTS (SELECT 1 FROM absences a WHERE a.user_id = $1::integer "
    "AND to_date(a.start_date, 'DD.MM.YYYY') = to_date(d, 'DD.MM.YYYY'))";

}  // namespace

// The constructor is private, so open is the only way in; tk_ is the application's root
// interpreter.
HomeOfficeSeriesDialog::HomeOfficeSeriesDialog(AbsenceManager& app) : app_(app), tk_(app.root) {}

std::shared_ptr<HomeOfficeSeriesDialog> HomeOfficeSeriesDialog::open(AbsenceManager& app) {
    const auto today = core::today_local();
    app.ho_cal_year = static_cast<int>(today.year());
    app.ho_cal_month = static_cast<unsigned>(today.month());
    // Plain new because make_shared cannot reach the private constructor. The object must be owned
    // by a shared_ptr before build runs, since button and update_ho_cal call shared_from_this.
    std::shared_ptr<HomeOfficeSeriesDialog> dialog(new HomeOfficeSeriesDialog(app));
    dialog->build();
    return dialog;
}

// The button is created first and configured afterwards because the command is registered under
// the button's own path, which exists only after creation.
std::string HomeOfficeSeriesDialog::button(const std::string& parent, const std::string& text,
                                           const char* style,
                                           std::function<void(HomeOfficeSeriesDialog&)> action) {
    const auto path = tk_.create("ttk::button", parent, {"-text", text, "-style", style});
    tk_.configure(
        path,
        {"-command", tk_.command(path, [self = shared_from_this(), action] { action(*self); })});
    return path;
}

void HomeOfficeSeriesDialog::build() {
    // window_ must be set before the panes are built, because the weekday and interval variables
    // are created on it.
    window_ = tk_.create("toplevel", ".", {"-background", "white"});
    tk_.call({"wm", "title", window_, "Homeoffice-Serie / Mehrfachauswahl"});
    app_.center_window(window_, kWidth, kHeight);

    // Left pane for the series form, right pane for the clickable month; the sash between them is
    // scaled through px.
    const auto panes =
        tk_.create("panedwindow", window_,
                   {"-orient", "horizontal", "-background", "white", "-sashwidth", app_.px(5)});
    tk_.pack(panes, {"-fill", "both", "-expand", 1, "-padx", app_.px(10), "-pady", app_.px(10)});
    const auto left = tk_.create("ttk::frame", panes, {"-padding", app_.px(10)});
    const auto right = tk_.create("ttk::frame", panes, {"-padding", app_.px(10)});
    tk_.call({panes, "add", left});
    tk_.call({panes, "add", right});
    build_series_pane(left);
    build_days_pane(right);

    const auto chosen = tk_.create("ttk::labelframe", window_,
                                   {"-text", "Ausgewählte Termine", "-padding", app_.px(10)});
    tk_.pack(chosen, {"-fill", "both", "-expand", 1, "-padx", app_.px(10), "-pady", app_.px(10)});
    // Lists one line per collected day, rewritten in full by refresh_list.
    list_box_ =
        tk_.create("listbox", chosen, {"-height", 8, "-relief", "flat", "-background", "#f0f0f0"});
    const auto scroll = tk_.create("ttk::scrollbar", chosen, {"-orient", "vertical"});
    // The two options link both ways: the scrollbar moves the list's view, and the list moves the
    // scrollbar's slider. Both are built with list_obj, so the widget paths stay separate list
    // elements.
    tk_.configure(scroll, {"-command", tk::list_obj({list_box_, "yview"})});
    tk_.configure(list_box_, {"-yscrollcommand", tk::list_obj({scroll, "set"})});
    tk_.pack(list_box_, {"-side", "left", "-fill", "both", "-expand", 1});
    tk_.pack(scroll, {"-side", "right", "-fill", "y"});

    const auto bottom = tk_.create("ttk::frame", window_, {"-padding", app_.px(10)});
    tk_.pack(bottom, {"-fill", "x"});
    // Member function pointers fit the std::function parameter, because the action receives the
    // dialog by reference.
    tk_.pack(button(bottom, "Auswahl leeren", "Secondary.TButton",
                    &HomeOfficeSeriesDialog::clear_selection),
             {"-side", "left"});
    tk_.pack(
        button(bottom, "ALLE SPEICHERN", "LightBlue.TButton", &HomeOfficeSeriesDialog::save_all),
        {"-side", "right"});

    // Runs last because it needs grid_ and month_label_ from build_days_pane and the month that
    // open stored on app_.
    update_ho_cal();
}

void HomeOfficeSeriesDialog::build_series_pane(const std::string& pane) {
    const auto heading =
        tk_.create("ttk::label", pane,
                   {"-text", "1. Serie generieren (z.B. Jeden Mi)", "-font", app_.font(12, true)});
    tk_.pack(heading, {"-anchor", "w", "-pady", app_.px(0, 10)});

    const auto today = core::today_local();
    const auto range = tk_.create("ttk::frame", pane);
    tk_.pack(range, {"-fill", "x", "-pady", app_.px(5)});
    tk_.pack(tk_.create("ttk::label", range, {"-text", "Von:"}), {"-side", "left"});
    from_entry_ = tk_.create("ttk::entry", range, {"-width", 12});
    // The series starts today by default and ends on 31 December of the current year, so in 2025
    // the end field reads "31.12.2025".
    tk_.call({from_entry_, "insert", 0, core::format_date(today)});
    tk_.pack(from_entry_, {"-side", "left", "-padx", app_.px(5)});
    tk_.pack(tk_.create("ttk::label", range, {"-text", "Bis:"}),
             {"-side", "left", "-padx", app_.px(15, 0)});
    to_entry_ = tk_.create("ttk::entry", range, {"-width", 12});
    tk_.call({to_entry_, "insert", 0, "31.12." + std::to_string(static_cast<int>(today.year()))});
    tk_.pack(to_entry_, {"-side", "left", "-padx", app_.px(5)});

    const auto weekdays =
        tk_.create("ttk::labelframe", pane, {"-text", "Wochentage", "-padding", app_.px(10)});
    tk_.pack(weekdays, {"-fill", "x", "-pady", app_.px(10)});
    // Five checkboxes for the first five short day names, all starting off at "0". Index day here
    // is weekdays[day] in generate_series.
    for (int day = 0; day < 5; ++day) {
        weekday_vars_[day] = tk_.variable(window_, "0");
        const auto check = tk_.create("ttk::checkbutton", weekdays,
                                      {"-text", core::german_days_short()[day], "-variable",
                                       weekday_vars_[day], "-onvalue", "1", "-offvalue", "0"});
        tk_.pack(check, {"-side", "left", "-padx", app_.px(5)});
    }

    const auto interval = tk_.create("ttk::frame", pane);
    tk_.pack(interval, {"-fill", "x", "-pady", app_.px(5)});
    // "1" is every week, the default; generate_series treats only "2" as every other week.
    interval_var_ = tk_.variable(window_, "1");
    tk_.pack(tk_.create("ttk::label", interval, {"-text", "Intervall:"}), {"-side", "left"});
    for (const auto& [text, value] : {std::pair{"Jede Woche", "1"}, {"Alle 2 Wochen", "2"}}) {
        const auto radio = tk_.create("ttk::radiobutton", interval,
                                      {"-text", text, "-value", value, "-variable", interval_var_});
        tk_.pack(radio, {"-side", "left", "-padx", app_.px(10)});
    }

    tk_.pack(button(pane, "Serie hinzufügen", "TButton", &HomeOfficeSeriesDialog::generate_series),
             {"-pady", app_.px(10)});
}

void HomeOfficeSeriesDialog::build_days_pane(const std::string& pane) {
    const auto heading = tk_.create(
        "ttk::label", pane, {"-text", "2. Einzelne Tage klicken", "-font", app_.font(12, true)});
    tk_.pack(heading, {"-anchor", "w", "-pady", app_.px(0, 10)});
    const auto nav = tk_.create("ttk::frame", pane);
    tk_.pack(nav, {"-fill", "x"});
    // The generic lambdas receive the dialog from button, and each steps the shared month by one.
    tk_.pack(button(nav, "<", "Small.TButton", [](auto& dialog) { dialog.change_ho_month(-1); }),
             {"-side", "left"});
    month_label_ = tk_.create("ttk::label", nav, {"-width", 15, "-anchor", "center"});
    tk_.pack(month_label_, {"-side", "left"});
    tk_.pack(button(nav, ">", "Small.TButton", [](auto& dialog) { dialog.change_ho_month(1); }),
             {"-side", "left"});
    // Left empty here; update_ho_cal fills it.
    grid_ = tk_.create("ttk::frame", pane);
    tk_.pack(grid_, {"-fill", "x", "-pady", app_.px(10)});
}

void HomeOfficeSeriesDialog::update_ho_cal() {
    // Old headings and cells are destroyed first, so each redraw replaces the month instead of
    // stacking a second one.
    for (const auto& child : tk_.children(grid_)) tk_.destroy(child);
    const core::YearMonth shown{app_.ho_cal_year, app_.ho_cal_month};
    tk_.configure(month_label_, {"-text", std::string(core::german_months()[shown.month]) + " " +
                                              std::to_string(shown.year)});
    // Weight 1 and the shared uniform group "days" give all seven columns the same width, whatever
    // their labels hold.
    for (int column = 0; column < 7; ++column) {
        tk_.call({"grid", "columnconfigure", grid_, column, "-weight", 1, "-uniform", "days"});
        const auto heading =
            tk_.create("ttk::label", grid_,
                       {"-text", core::german_days_short()[column], "-font", app_.font(9, true),
                        "-foreground", "#7f8c8d", "-anchor", "center"});
        tk_.grid(heading, {"-row", 0, "-column", column, "-sticky", "ew", "-pady", app_.px(0, 5)});
    }
    // One shared pointer is copied into every cell's binding, so clicking a day works for as long
    // as that cell exists.
    auto self = shared_from_this();
    // Row 0 holds the weekday headings, so each week row from month_cells goes one grid row lower.
    for (const auto& [row, column, date] : core::month_cells(shown.year, shown.month)) {
        // A collected day shows in HOME_OFFICE_COLOR with white text. Any other day is near-white
        // with dark text.
        const bool collected = collected_.contains(date);
        const auto cell = tk_.create(
            "label", grid_,
            {"-text", static_cast<unsigned>(date.day()), "-font", app_.font(10), "-relief", "flat",
             "-cursor", "hand2", "-padx", app_.px(5), "-pady", app_.px(5), "-background",
             collected ? app_.HOME_OFFICE_COLOR : std::string("#fdfdfd"), "-foreground",
             collected ? "white" : "#2c3e50"});
        tk_.grid(cell, {"-row", row + 1, "-column", column, "-padx", app_.px(2), "-pady",
                        app_.px(2), "-sticky", "nsew"});
        tk_.bind(cell, "<Button-1>",
                 [self, date](const tk::CallbackArgs&) { self->toggle_date(date); });
    }
}

void HomeOfficeSeriesDialog::change_ho_month(int delta) {
    // The new month is written back to app_, so every open series window shares it; another window
    // shows the change on its next redraw.
    const auto shown = core::shift_month({app_.ho_cal_year, app_.ho_cal_month}, delta);
    app_.ho_cal_year = shown.year;
    app_.ho_cal_month = shown.month;
    update_ho_cal();
}

void HomeOfficeSeriesDialog::toggle_date(std::chrono::year_month_day date) {
    // A second click on the same day takes it out again.
    collected_.toggle(date);
    refresh_list();
}

void HomeOfficeSeriesDialog::refresh_list() {
    // The list is always rebuilt from collected_ in ascending order, never patched.
    tk_.call({list_box_, "delete", 0, "end"});
    // One insert for all lines: a series over decades stays a single toolkit call.
    tk::Args insert{list_box_, "insert", "end"};
    for (const auto& day : collected_.ascending())
        insert.emplace_back(core::collected_day_line(day));
    // The three fixed words mean a size above 3 has at least one day. With nothing collected, no
    // insert is sent. Example: two days make five elements and one call.
    if (insert.size() > 3) tk_.call(insert);
    // Redraws the grid so the cell colours match the new selection.
    update_ho_cal();
}

void HomeOfficeSeriesDialog::clear_selection() {
    collected_.clear();
    refresh_list();
}

void HomeOfficeSeriesDialog::generate_series() {
    const auto from = core::parse_date(tk_.call({from_entry_, "get"}));
    const auto to = core::parse_date(tk_.call({to_entry_, "get"}));
    // If either date fails to parse, the user gets an error and nothing is added.
    if (!from || !to) {
        app_.dialogs().show_error("Fehler", "Ungültiges Datum");
        return;
    }
    // A range wider than MAX_SERIES_YEARS is refused before any days are generated.
    if (!core::series_span_allowed(*from, *to)) {
        app_.dialogs().show_error("Fehler",
                                  "Der Zeitraum einer Serie darf höchstens " +
                                      std::to_string(core::MAX_SERIES_YEARS) + " Jahre umfassen.");
        return;
    }
    std::array<bool, 5> weekdays{};
    for (int day = 0; day < 5; ++day) weekdays[day] = tk_.get_var(weekday_vars_[day]) == "1";
    // Any value other than "2" falls back to every week.
    const auto interval = tk_.get_var(interval_var_) == "2" ? core::SeriesInterval::every_two_weeks
                                                            : core::SeriesInterval::every_week;
    const auto added = collected_.add(core::generate_series(*from, *to, weekdays, interval));
    // The list is refreshed even when nothing was added, before the info message appears.
    refresh_list();
    if (added == 0) app_.dialogs().show_info("Info", "Keine neuen Tage im Zeitraum gefunden.");
}

void HomeOfficeSeriesDialog::save_all() {
    // With nothing collected, the button does nothing and asks nothing.
    if (collected_.empty()) return;
    if (!app_.dialogs().ask_yes_no(
            "Speichern", std::to_string(collected_.size()) + " Termine als Homeoffice speichern?"))
        return;
    try {
        // Thrown so that the generic handler below rolls back and shows the message.
        if (!app_.current_user) throw std::runtime_error("Niemand ist angemeldet.");
        // cal_var is empty when no entry screen with a calendar list has been built. The calendar
        // also falls back to CALENDAR_OFFICE when the list's value is empty.
        std::string calendar = app_.cal_var.empty() ? "" : tk_.get_var(app_.cal_var);
        if (calendar.empty()) calendar = core::CALENDAR_OFFICE;
        std::vector<std::string> days;
        // The days are sent as formatted date strings, ascending, packed into one text array for
        // $5.
        for (const auto& day : collected_.ascending()) days.push_back(core::format_date(day));
        // Arguments follow $1 to $5: user id, reason, calendar, company key, days.
        app_.db_execute(kInsertDays, {app_.current_user->id, std::string(core::REASON_HOME_OFFICE),
                                      calendar, app_.company_key, core::pg_text_array(days)});
        // Can be lower than collected_.size(), because the statement skips days that already hold
        // an absence start. With 10 collected and 3 already stored, the user reads "7 Termine
        // eingetragen."
        const long inserted = app_.session().affected_rows();
        app_.dialogs().show_info("Erfolg", std::to_string(inserted) + " Termine eingetragen.");
        // The own-absence table is reloaded only if its widget still exists.
        if (!app_.my_abs_tree.empty() && tk_.exists(app_.my_abs_tree)) app_.load_my_absences();
        // Closing happens only after a successful insert; on any failure the window stays open
        // with its days.
        tk_.destroy(window_);
    } catch (const db::StatementNotRun&) {
        // The user was told; the dialog keeps every collected day for another try, and the
        // entry screen's list shows what is stored.
        if (!app_.my_abs_tree.empty() && tk_.exists(app_.my_abs_tree)) app_.load_my_absences();
    } catch (const std::exception& e) {
        // Rolls back first, then shows the error. The collected days stay in place, so the user
        // can save again.
        app_.rollback();
        app_.dialogs().show_error("Fehler", e.what());
    }
}

}  // namespace merido::absences

namespace merido {

// The returned pointer is dropped; the copies held by the window's callbacks keep the dialog
// alive.
void AbsenceManager::open_homeoffice_series_dialog() {
    absences::HomeOfficeSeriesDialog::open(*this);
}

}  // namespace merido
