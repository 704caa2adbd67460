/*
 * Edits one user in a dialog opened from the user management list. build reads the company's
 * departments and the user's stored manager key, then creates the fields prefilled from the list
 * row. It fills the team box through update_teams, which runs again whenever the key entry loses
 * focus or receives Return. save_changes looks up the chosen team's id for the typed key, writes
 * all fields in one UPDATE and refreshes the owning list.
 */
#include "screens/admin/user_edit_dialog.h"

#include <algorithm>

#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "screens/admin/user_management.h"

namespace merido::admin {

namespace {

// Positions in the list row: the hidden id first, then the five displayed columns.
enum RowField { kId = 0, kName, kRole, kDepartment, kArea, kTeam };

}  // namespace

UserEditDialog::UserEditDialog(AbsenceManager& app, std::shared_ptr<UserManagementWindow> owner,
                               const ListRow& row)
    : app_(app), tk_(app.root), owner_(std::move(owner)), user_id_(row.at(kId)), row_(row) {}

std::shared_ptr<UserEditDialog> UserEditDialog::open(AbsenceManager& app,
                                                     std::shared_ptr<UserManagementWindow> owner,
                                                     const ListRow& row) {
    std::shared_ptr<UserEditDialog> dialog(new UserEditDialog(app, std::move(owner), row));
    dialog->build();
    return dialog;
}

void UserEditDialog::build() {
    app_.db_execute("SELECT name FROM departments WHERE company_key = $1", {app_.company_key});
    std::vector<std::string> departments;
    for (const auto& r : app_.fetchall()) departments.push_back(r.text(0));
    // The list shows the key's label; the dialog edits the key itself.
    app_.db_execute("SELECT manager_key FROM users WHERE id = $1 AND company_key = $2",
                    {user_id_, app_.company_key});
    const auto stored = app_.fetchone();
    // If the user is no longer found, the key field starts empty.
    const std::string stored_key = stored ? stored->text(0) : std::string();

    window_ = tk_.create("toplevel", owner_->list().window());
    tk_.call({"wm", "title", window_, "Benutzer bearbeiten"});
    app_.center_window(window_, 500, 600);
    const auto frame = tk_.create("ttk::frame", window_, {"-padding", app_.px(20)});
    tk_.pack(frame, {"-fill", "both", "-expand", 1});

    // Each label gets space above it only; the first label gets none.
    auto label = [&](const char* text, int pady_top) {
        const auto l = tk_.create("ttk::label", frame, {"-text", text});
        tk_.pack(l, {"-anchor", "w", "-pady", app_.px(pady_top, 0)});
    };
    auto field = [&](const std::string& path) { tk_.pack(path, {"-fill", "x"}); };

    label("Name:", 0);
    name_entry_ = tk_.create("ttk::entry", frame);
    tk_.call({name_entry_, "insert", 0, row_.at(kName)});
    field(name_entry_);

    label("Rolle:", 10);
    role_box_ = tk_.create("ttk::combobox", frame,
                           {"-values",
                            tk::list_obj({std::string(core::ROLE_EMPLOYEE),
                                          std::string(core::ROLE_MANAGER),
                                          std::string(core::ROLE_ADMIN)}),
                            "-state", "readonly"});
    tk_.call({role_box_, "set", row_.at(kRole)});
    field(role_box_);

    label("Abteilung:", 10);
    // Unlike the role box, this box is editable, so a name that is not in the department list can
    // be typed.
    dept_box_ = tk_.create("ttk::combobox", frame, {"-values", tk::list_obj(departments)});
    tk_.call({dept_box_, "set", row_.at(kDepartment)});
    field(dept_box_);

    label("Manager Key (leer für keinen):", 10);
    key_entry_ = tk_.create("ttk::entry", frame);
    tk_.call({key_entry_, "insert", 0, stored_key});
    field(key_entry_);

    label("Manager Team:", 10);
    // Read-only, so only teams of the typed key can be chosen; update_teams sets its values.
    team_box_ = tk_.create("ttk::combobox", frame, {"-state", "readonly"});
    field(team_box_);

    const auto save = tk_.create("ttk::button", frame,
                                 {"-text", "Speichern", "-style", "Big.TButton"});
    tk_.configure(save, {"-command", tk_.command(save, [self = shared_from_this()] {
                             self->save_changes();
                         })});
    tk_.pack(save, {"-pady", app_.px(20)});

    auto refresh_teams = [self = shared_from_this()](const tk::CallbackArgs&) {
        self->update_teams();
    };
    tk_.bind(key_entry_, "<FocusOut>", refresh_teams);
    tk_.bind(key_entry_, "<Return>", refresh_teams);
    // Runs once here so the box shows the stored key's teams before any key event.
    update_teams();
}

void UserEditDialog::update_teams() {
    const std::string key = tk_.call({key_entry_, "get"});
    std::vector<std::string> teams;
    // With no key, no team is offered and the box ends up empty.
    if (!key.empty()) {
        app_.db_execute(
            "SELECT name FROM manager_departments WHERE manager_key = $1 AND company_key = $2",
            {key, app_.company_key});
        for (const auto& r : app_.fetchall()) teams.push_back(r.text(0));
    }
    tk_.configure(team_box_, {"-values", tk::list_obj(teams)});
    const auto& team = row_.at(kTeam);
    // The row's team is kept only if the current key offers it. For example, with team Nord and a
    // key whose teams are Süd and West, the box is cleared.
    const bool offered = std::find(teams.begin(), teams.end(), team) != teams.end();
    tk_.call({team_box_, "set", offered ? team : std::string()});
}

void UserEditDialog::save_changes() {
    const std::string name = tk_.call({name_entry_, "get"});
    const std::string role = tk_.call({role_box_, "get"});
    const std::string department = tk_.call({dept_box_, "get"});
    const std::string key = tk_.call({key_entry_, "get"});
    const std::string team = tk_.call({team_box_, "get"});
    db::Param team_id = db::Null{};
    // The team is stored by its id. The id stays NULL when the key or team is empty, or when no
    // team of that name belongs to the key.
    if (!key.empty() && !team.empty()) {
        app_.db_execute(
            "SELECT id FROM manager_departments "
            "WHERE manager_key = $1 AND name = $2 AND company_key = $3",
            {key, team, app_.company_key});
        if (const auto found = app_.fetchone()) team_id = found->integer(0);
    }
    app_.db_execute(
        "UPDATE users SET real_name = $1, role = $2, department = $3, manager_key = $4, "
        "manager_department_id = $5 WHERE id = $6 AND company_key = $7",
        {name, role, department, key, team_id, user_id_, app_.company_key});
    // Reloading shows the key's label in the list, since the list displays labels rather than
    // keys.
    owner_->refresh();
    tk_.destroy(window_);
}

}  // namespace merido::admin
