/*
 * Builds a top-level window that creates one employee account per save. open places the object in
 * a shared pointer before build runs, so the Save button and the Return binding can each hold a
 * pointer to the dialog. build fixes the variant and keys from the signed-in user, reads the team
 * or department names, then creates the widgets. save generates a user name, hashes the company
 * start password and inserts the user. It then shows the credentials and either clears the form
 * for another entry or closes the window.
 */
#include "screens/manager/employee_creation_dialog.h"

#include <stdexcept>

#include "app/absence_manager.h"
#include "core/password.h"
#include "core/user_name.h"
#include "core/vocabulary.h"

namespace merido::manager {
namespace {

// Size passed to center_window when the window opens.
constexpr int kWidth = 500;
constexpr int kHeight = 400;

}  // namespace

EmployeeCreationDialog::EmployeeCreationDialog(AbsenceManager& app) : app_(app) {}

std::shared_ptr<EmployeeCreationDialog> EmployeeCreationDialog::open(AbsenceManager& app,
                                                                    const std::string& parent) {
    // Uses new rather than make_shared because the constructor is private. The object is owned by
    // a shared pointer before build calls shared_from_this.
    std::shared_ptr<EmployeeCreationDialog> dialog(new EmployeeCreationDialog(app));
    dialog->build(parent.empty() ? std::string(".") : parent);
    return dialog;
}

void EmployeeCreationDialog::build(const std::string& parent) {
    auto& tk = app_.root;
    const auto& user = app_.current_user;
    // True only when a user is signed in and that user's role equals ROLE_MANAGER. No user, or any
    // other role, gives the administrator variant.
    manager_variant_ = user && user->role == core::ROLE_MANAGER;
    if (manager_variant_) {
        manager_key_ = user->manager_key;
        // A manager without a department gets an empty string, which save stores as the new
        // employee's department.
        manager_department_ = user->department.value_or(std::string());
    }

    // Read before any widget exists, so a failed statement leaves no half-built window behind.
    std::vector<std::string> choices;
    if (manager_variant_) {
        // The manager variant lists that manager's teams, binding NULL when the manager has no
        // key.
        app_.db_execute(
            "SELECT name FROM manager_departments WHERE manager_key = $1 AND company_key = $2 "
            "ORDER BY id",
            {manager_key_ ? db::Param(*manager_key_) : db::Param(db::Null{}), app_.company_key});
    } else {
        app_.db_execute("SELECT name FROM departments WHERE company_key = $1 ORDER BY id",
                        {app_.company_key});
    }
    for (const auto& row : app_.fetchall()) choices.push_back(row.text(0));

    window_ = tk.create("toplevel", parent);
    tk.call({"wm", "title", window_, "Mitarbeiter erstellen"});
    app_.center_window(window_, kWidth, kHeight);

    const auto frame = tk.create("ttk::frame", window_, {"-padding", app_.px(20)});
    tk.pack(frame, {"-fill", "both", "-expand", 1});
    // Column 1 takes the extra width, so the entry and the box widen with the window.
    tk.call({"grid", "columnconfigure", frame, 1, "-weight", 1});

    const auto name_label = tk.create("ttk::label", frame, {"-text", "Name:"});
    tk.grid(name_label,
            {"-row", 0, "-column", 0, "-sticky", "w", "-padx", app_.px(5), "-pady", app_.px(10)});
    name_entry_ = tk.create("ttk::entry", frame, {"-width", 30});
    tk.grid(name_entry_,
            {"-row", 0, "-column", 1, "-sticky", "ew", "-padx", app_.px(5), "-pady", app_.px(10)});

    const auto choice_label = tk.create(
        "ttk::label", frame,
        {"-text", manager_variant_ ? "Team zuordnen:" : "Abteilung (Admin):"});
    tk.grid(choice_label,
            {"-row", 1, "-column", 0, "-sticky", "w", "-padx", app_.px(5), "-pady", app_.px(10)});
    // Read-only, so only listed names can be chosen. The box starts empty, which saves as an empty
    // department or as no team.
    choice_box_ = tk.create("ttk::combobox", frame,
                            {"-values", tk::list_obj(choices), "-state", "readonly"});
    tk.grid(choice_box_,
            {"-row", 1, "-column", 1, "-sticky", "ew", "-padx", app_.px(5), "-pady", app_.px(10)});

    const auto save_button =
        tk.create("ttk::button", frame, {"-text", "Speichern", "-style", "Big.TButton"});
    tk.configure(save_button, {"-command", tk.command(save_button, [self = shared_from_this()] {
                                   self->save();
                               })});
    tk.grid(save_button, {"-row", 2, "-column", 0, "-columnspan", 2, "-pady", app_.px(20)});

    // Bound on the window alone: every widget inside carries its tag, so Return in the field, in
    // the box or anywhere else saves, and exactly once per key press.
    tk.bind(window_, "<Return>", [self = shared_from_this()](const tk::CallbackArgs&) {
        self->save();
    });
    tk.call({"focus", name_entry_});
}

// Turns the chosen team name into its id, returned as text. An empty choice gives nullopt without
// a query. Duplicate names resolve to the lowest id through ORDER BY id LIMIT 1.
std::optional<std::string> EmployeeCreationDialog::chosen_team_id() {
    const auto team = app_.root.call({choice_box_, "get"});
    if (team.empty()) return std::nullopt;
    app_.db_execute(
        "SELECT id FROM manager_departments WHERE name = $1 AND manager_key = $2 "
        "AND company_key = $3 ORDER BY id LIMIT 1",
        {team, manager_key_ ? db::Param(*manager_key_) : db::Param(db::Null{}), app_.company_key});
    const auto row = app_.fetchone();
    if (!row || row->is_null(0)) return std::nullopt;
    return row->text(0);
}

void EmployeeCreationDialog::save() {
    auto& tk = app_.root;
    // A Return press or click after the window has gone does nothing.
    if (!tk.exists(window_)) return;
    const std::string name = tk.call({name_entry_, "get"});
    if (name.empty()) return;
    try {
        // Checked before any statement runs, so no account is written without a start password.
        if (app_.initial_password.empty())
            throw std::runtime_error(
                "Kein Startpasswort eingerichtet (initial_password in den Einstellungen).");
        // The manager variant stores the department fixed at open; the administrator variant
        // stores the combobox text.
        db::Param department = manager_variant_ ? manager_department_
                                                : tk.call({choice_box_, "get"});
        db::Param manager_key = db::Null{};
        db::Param team_id = db::Null{};
        if (manager_variant_) {
            if (manager_key_) manager_key = *manager_key_;
            // No chosen team, or a name that no longer matches a row, leaves the team id NULL.
            if (const auto id = chosen_team_id()) team_id = *id;
        }
        const auto user_name = core::generate_user_name(name);
        const auto hash = core::bcrypt_hash(app_.initial_password);
        // Everybody created here shares the start password, so it must be changed at the first
        // sign-in before the account can be used.
        app_.db_execute(
            "INSERT INTO users (username, real_name, password_hash, role, department, "
            "manager_key, manager_department_id, company_key, force_pw_change) "
            "VALUES ($1, $2, $3, 'employee', $4, $5, $6, $7, TRUE)",
            {user_name, name, db::Bytes{hash}, department, manager_key, team_id,
             app_.company_key});
        app_.dialogs().show_info("Info",
                                 "User: " + user_name + "\nPass: " + app_.initial_password);
        // The answer is taken before the redraw, but the overview is redrawn whichever answer is
        // given.
        const bool another = app_.dialogs().ask_yes_no("Weiter?", "Weiteren Mitarbeiter anlegen?");
        // Only the manager variant refreshes the overview, and only while its table container
        // still exists.
        if (manager_variant_ && !app_.table_container.empty() &&
            tk.exists(app_.table_container))
            app_.draw_overview_table();
        // The window may have been closed while the message boxes were open.
        if (!tk.exists(window_)) return;
        if (another) {
            tk.call({name_entry_, "delete", 0, "end"});
            tk.call({"focus", name_entry_});
        } else {
            tk.destroy(window_);
        }
    } catch (const db::StatementNotRun&) {
        // Already told; the dialog keeps its input for another try.
        throw;
    } catch (const std::exception& e) {
        // A missing start password or any other failure rolls back and shows the error; the window
        // keeps its input.
        app_.rollback();
        app_.dialogs().show_error("Fehler", e.what());
    }
}

}  // namespace merido::manager

namespace merido {

// The returned pointer is dropped here. The Save button and the Return binding made in build keep
// the dialog alive.
std::string AbsenceManager::create_employee_dialog(const std::string& parent) {
    return manager::EmployeeCreationDialog::open(*this, parent)->window();
}

}  // namespace merido
