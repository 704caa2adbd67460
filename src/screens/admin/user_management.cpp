/*
 * Lists the company's users in a list window keyed by a hidden id column, and offers create, edit,
 * password reset and deletion. Create hands off to the app's employee dialog and reloads the list
 * when that dialog is destroyed. Edit opens UserEditDialog, which refreshes this window after
 * saving. Reset and delete act on the focused row's id and stay within the company.
 */
#include "screens/admin/user_management.h"

#include "app/absence_manager.h"
#include "core/credentials.h"
#include "core/password.h"
#include "db/transaction.h"
#include "screens/admin/user_edit_dialog.h"

namespace merido {

// Each call opens a new window; no existing window is reused.
void AbsenceManager::show_admin_user_management() { admin::UserManagementWindow::open(*this); }

namespace admin {

std::shared_ptr<UserManagementWindow> UserManagementWindow::open(AbsenceManager& app) {
    std::shared_ptr<UserManagementWindow> window(new UserManagementWindow(app));
    window->build();
    return window;
}

void UserManagementWindow::build() {
    list_.emplace(app_, ListWindowSpec{
                            .title = "Mitarbeiter verwalten (Admin)",
                            .width = 1000,
                            .height = 600,
                            .hidden_id = "id",
                            .columns = {{"real", "Name"},
                                        {"role", "Rolle"},
                                        {"dept", "Abteilung"},
                                        {"mkey", "Bereich (Manager)"},
                                        {"mteam", "Team"}},
                        });
    auto self = shared_from_this();
    list_->add_button("Neuer Mitarbeiter", "TButton", [self] { self->create(); });
    list_->add_row_button("Bearbeiten", "TButton",
                          [self](const ListRow& row) { self->edit_full_user(row); });
    list_->add_row_button("Passwort Reset", "TButton",
                          [self](const ListRow& row) { self->admin_reset_pw(row); });
    list_->add_row_button("Löschen", "Danger.TButton",
                          [self](const ListRow& row) { self->delete_user(row); });
    refresh();
}

void UserManagementWindow::refresh() {
    if (!list_->alive()) return;
    // The LEFT JOINs keep users who have no team or no key. The area column shows the key's label
    // when one exists and the raw key otherwise.
    app_.db_execute(
        "SELECT u.id, u.real_name, u.role, u.department, COALESCE(mk.label, u.manager_key), "
        "md.name FROM users u "
        "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
        "LEFT JOIN manager_keys mk ON u.manager_key = mk.key AND u.company_key = mk.company_key "
        "WHERE u.company_key = $1 ORDER BY u.real_name, u.id",
        {app_.company_key});
    std::vector<ListRow> rows;
    for (const auto& row : app_.fetchall()) {
        ListRow values;
        // Every selected column becomes text, so each row is the id followed by the five displayed
        // values.
        for (std::size_t i = 0; i < row.size(); ++i) values.push_back(row.text(i));
        rows.push_back(std::move(values));
    }
    list_->fill(rows);
}

void UserManagementWindow::create() {
    reload_on_close(app_.create_employee_dialog(list_->window()));
}

void UserManagementWindow::reload_on_close(const std::string& dialog) {
    // Owned by the list window: a command owned by the dialog itself would be gone before the
    // dialog's <Destroy> binding runs. The binding also fires for the dialog's children.
    const auto reload = app_.root.command(
        list_->window(), [self = shared_from_this(), dialog](const tk::CallbackArgs& args) {
            // The first argument names the destroyed window, which may be one of the dialog's
            // children; only the dialog itself triggers a reload.
            if (!args.empty() && args[0] == dialog) self->refresh();
        });
    // The %W substitution passes the destroyed window's path as the callback's first argument.
    app_.root.call({"bind", dialog, "<Destroy>", reload + " %W"});
}

void UserManagementWindow::edit_full_user(const ListRow& row) {
    UserEditDialog::open(app_, shared_from_this(), row);
}

void UserManagementWindow::admin_reset_pw(const ListRow& row) {
    // Position 1 holds the name; position 0 holds the hidden id.
    const auto& real = row.at(1);
    const auto answer = app_.dialogs().ask_string(
        "Passwort Reset", "Neues Passwort für " + real + " vergeben (leer lassen für Zufall):");
    if (!answer) return;
    // An empty answer gets a generated temporary password.
    const std::string new_pw = answer->empty() ? core::temporary_password() : *answer;
    // If the typed or generated password is refused, the reason is shown and nothing changes.
    if (const auto refusal = core::unusable_password_reason(new_pw)) {
        app_.dialogs().show_error("Fehler", *refusal);
        return;
    }
    app_.db_execute(
        "UPDATE users SET password_hash = $1, force_pw_change = TRUE "
        "WHERE id = $2 AND company_key = $3",
        {db::Bytes{core::bcrypt_hash(new_pw)}, row.at(0), app_.company_key});
    if (app_.session().affected_rows() == 0) {
        // Deleted meanwhile (perhaps from another window): nothing was reset.
        app_.dialogs().show_error("Fehler", "Der Benutzer " + real + " existiert nicht mehr.");
        refresh();
        return;
    }
    // The plain password is shown once here so it can be passed on to the user.
    app_.dialogs().show_info("Reset Erfolgreich",
                             "Passwort für " + real + " wurde zurückgesetzt.\n\nNeues Temp-Passwort: " +
                                 new_pw + "\n\nDer Nutzer MUSS es beim nächsten Login ändern.");
}

void UserManagementWindow::delete_user(const ListRow& row) {
    if (!app_.dialogs().ask_yes_no("Löschen", "Benutzer löschen?")) return;
    {
        db::Transaction tx(app_.session());
        // The user's absences are deleted before the user row, in the same transaction.
        app_.db_execute(
            "DELETE FROM absences WHERE user_id = $1 "
            "AND user_id IN (SELECT id FROM users WHERE company_key = $2)",
            {row.at(0), app_.company_key});
        app_.db_execute("DELETE FROM users WHERE id = $1 AND company_key = $2",
                        {row.at(0), app_.company_key});
        tx.commit();
    }
    refresh();
}

}  // namespace admin
}  // namespace merido
