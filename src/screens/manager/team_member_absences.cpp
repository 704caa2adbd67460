/*
 * Replaces the content area with an entry screen for one employee's absences. show places the
 * object in a shared pointer before build, so the buttons and the save callback can hold it. build
 * lays out the shared entry fields, the interactive date picker and the employee's absence table,
 * whose paths live in AbsenceManager members that the other methods read. Saving inserts an
 * absence for the user id this screen was opened with, then reloads the table and clears the
 * dates. Deleting removes the focused row after a confirmation.
 */
#include "screens/manager/team_member_absences.h"

#include <stdexcept>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/screen_statements.h"
#include "core/table_sort.h"
#include "core/vocabulary.h"
#include "screens/absences/entry_details.h"

namespace merido::manager {
namespace {

// Parses the text as a date and throws invalid_argument when it does not parse; save_for_user
// shows that message in its error dialog.
std::chrono::year_month_day read_date(const std::string& text) {
    const auto date = core::parse_date(text);
    if (!date) throw std::invalid_argument("'" + text + "' ist kein Datum der Form TT.MM.JJJJ");
    return *date;
}

}  // namespace

TeamMemberAbsences::TeamMemberAbsences(AbsenceManager& app, std::int64_t user_id,
                                       std::string user_name)
    : app_(app), user_id_(user_id), user_name_(std::move(user_name)) {}

std::shared_ptr<TeamMemberAbsences> TeamMemberAbsences::show(AbsenceManager& app,
                                                             std::int64_t user_id,
                                                             const std::string& user_name) {
    std::shared_ptr<TeamMemberAbsences> screen(new TeamMemberAbsences(app, user_id, user_name));
    screen->build();
    return screen;
}

// Same pattern as the team window: the command holds a shared pointer and calls the member
// function through it.
std::string TeamMemberAbsences::button(const std::string& parent, const std::string& text,
                                       const char* style, void (TeamMemberAbsences::*action)()) {
    auto& tk = app_.root;
    const auto path = tk.create("ttk::button", parent, {"-text", text, "-style", style});
    tk.configure(path, {"-command", tk.command(path, [self = shared_from_this(), action] {
                            ((*self).*action)();
                        })});
    return path;
}

void TeamMemberAbsences::build() {
    auto& tk = app_.root;
    app_.clear_content();
    // The picker is reset here, before build_interactive_picker creates the new one further down.
    app_.reset_interactive_picker();
    if (app_.cal_var.empty()) app_.cal_var = tk.variable(".");
    // The calendar variable is created on first use and set to the workshop calendar on every
    // visit.
    tk.set_var(app_.cal_var, core::CALENDAR_WORKSHOP);

    const auto main = tk.create("ttk::frame", app_.content_frame, {"-padding", app_.px(20)});
    tk.pack(main, {"-fill", "both", "-expand", 1});

    const auto header = tk.create("ttk::frame", main);
    tk.pack(header, {"-fill", "x", "-pady", app_.px(0, 20)});
    const auto title = tk.create(
        "ttk::label", header,
        {"-text", "Abwesenheit erfassen: " + user_name_, "-font", app_.font(20, true)});
    tk.pack(title, {"-side", "left", "-padx", app_.px(10)});
    const auto back =
        tk.create("ttk::button", header, {"-text", "Zurück", "-style", "Secondary.TButton"});
    // Captures only the application, so the back button does not keep this screen alive.
    tk.configure(back, {"-command", tk.command(back, [&app = app_] {
                            app.show_manager_absence_overview();
                        })});
    tk.pack(back, {"-side", "right"});

    // The series dialog records for the signed-in manager, as it does everywhere.
    const auto series = tk.create(
        "ttk::button", main,
        {"-text", "📅 Homeoffice-Serie / Mehrfachauswahl", "-style", "LightBlue.TButton"});
    tk.configure(series, {"-command", tk.command(series, [&app = app_] {
                              app.open_homeoffice_series_dialog();
                          })});
    tk.pack(series, {"-anchor", "w", "-padx", app_.px(5), "-pady", app_.px(0, 20)});

    const auto body = tk.create("ttk::frame", main);
    tk.pack(body, {"-fill", "both", "-expand", 1});
    // The save callback holds a shared pointer, which keeps the screen alive while the entry
    // fields exist.
    absences::build_entry_details(app_, body, true,
                                  [self = shared_from_this()] { self->save_for_user(); });
    const auto right =
        tk.create("ttk::labelframe", body, {"-text", "Zeitraum wählen", "-padding", app_.px(20)});
    tk.pack(right, {"-side", "left", "-fill", "both", "-expand", 1});
    app_.build_interactive_picker(right);

    const auto list_frame =
        tk.create("ttk::labelframe", main,
                  {"-text", "Geplante Abwesenheiten von " + user_name_, "-padding", app_.px(15)});
    tk.pack(list_frame, {"-fill", "x", "-pady", app_.px(20, 0)});
    // Stored on the application so load_user_abs and delete_user_abs find the same table.
    app_.user_abs_tree = absences::create_absence_table(app_, list_frame);
    tk.pack(app_.user_abs_tree, {"-side", "left", "-fill", "both", "-expand", 1});
    tk.pack(button(list_frame, "Eintrag löschen", "Danger.TButton",
                   &TeamMemberAbsences::delete_user_abs),
            {"-side", "right", "-anchor", "n", "-padx", app_.px(10)});

    load_user_abs();
}

void TeamMemberAbsences::load_user_abs() {
    auto& tk = app_.root;
    const auto& tree = app_.user_abs_tree;
    // Empties the table before reloading, so rows do not pile up across loads.
    tk.call({tree, "delete", tk.call_obj({tree, "children", ""})});
    app_.db_execute(core::USER_ABSENCES_STATEMENT, {user_id_});
    const auto rows = app_.fetchall();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Item ids come from the load position i, not from the database. delete_user_abs therefore
        // reads the database id from the row's "id" column.
        tk.call({tree, "insert", "", "end", "-id", core::load_order_row_id(i), "-values",
                 tk::list_obj({row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)})});
    }
}

void TeamMemberAbsences::delete_user_abs() {
    auto& tk = app_.root;
    const auto& tree = app_.user_abs_tree;
    // Only the row last clicked goes, whatever else is selected.
    const auto focused = tk.call({tree, "focus"});
    if (focused.empty() || !tk.call_int({tree, "exists", focused})) return;
    if (!app_.dialogs().ask_yes_no("Löschen", "Eintrag löschen?")) return;
    const auto id = tk.call({tree, "set", focused, "id"});
    // The user_id condition limits the delete to this screen's employee.
    app_.db_execute("DELETE FROM absences WHERE id = $1 AND user_id = $2", {id, user_id_});
    load_user_abs();
}

void TeamMemberAbsences::save_for_user() {
    auto& tk = app_.root;
    const std::string start_text = tk.call({app_.s_e, "get"});
    const std::string end_text = tk.call({app_.e_e, "get"});
    try {
        const auto start = read_date(start_text);
        const auto end = read_date(end_text);
        // Such an entry would cover no day and show in no calendar.
        if (start > end) {
            app_.dialogs().show_error("Fehler", "Startdatum muss vor oder am Enddatum liegen.");
            return;
        }
        // The dates are stored as typed; the parsed values serve only for the checks above.
        app_.db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {user_id_, start_text, end_text, tk.call({app_.r_c, "get"}), tk.get_var(app_.cal_var),
             app_.company_key});
        app_.dialogs().show_info("Erfolg", "Gespeichert");
        load_user_abs();
        tk.call({app_.s_e, "delete", 0, "end"});
        tk.call({app_.e_e, "delete", 0, "end"});
        // Clearing the picker's range and re-rendering removes the saved range from the calendar.
        app_.interactive_start_date.reset();
        app_.interactive_end_date.reset();
        app_.render_interactive_calendar();
    } catch (const db::StatementNotRun&) {
        // Already told; the input stays for another try.
        throw;
    } catch (const std::exception& e) {
        // A parse error or any other failure rolls back and shows the message; the fields keep
        // their input.
        app_.rollback();
        app_.dialogs().show_error("Fehler",
                                  std::string("Ungültige Eingabe oder DB-Fehler: ") + e.what());
    }
}

}  // namespace merido::manager

namespace merido {

// The returned pointer is discarded; the bindings made in build keep the screen object alive.
void AbsenceManager::show_manager_absence_for_user(std::int64_t user_id,
                                                   const std::string& user_name) {
    manager::TeamMemberAbsences::show(*this, user_id, user_name);
}

}  // namespace merido
