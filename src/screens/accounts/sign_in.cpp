/*
 * Signs a user in from the login form and routes to the right landing page. authenticate looks the
 * name up within company_key and verifies the password against the stored hash. It then fills
 * current_user from the row and either forces a password change or loads the calendar department
 * filter and shows the role's page. show_landing_page_for_role is also called once a forced change
 * has been saved.
 */
#include <exception>

#include "app/absence_manager.h"
#include "core/screen_statements.h"
#include "core/vocabulary.h"
#include "screens/accounts/form_fields.h"
#include "screens/accounts/password_check.h"
#include "settings/config_manager.h"

namespace merido {

void AbsenceManager::authenticate() {
    // Exactly as typed: user names are compared exactly, so a trailing blank is a different name.
    const std::string username = accounts::field_text(root, username_entry);
    const std::string password = accounts::field_text(root, password_entry);
    // An empty field does nothing, and no message is shown.
    if (username.empty() || password.empty()) return;

    try {
        db_execute(core::SIGN_IN_USER_STATEMENT, {username, company_key});
        const std::optional<db::Row> row = fetchone();
        if (!row) {
            dialogs().show_error("Fehler", "Benutzer nicht gefunden.");
            return;
        }
        // Column 1 holds the stored hash; column 6 holds the forced-change flag.
        if (!accounts::check_password(password, (*row)[1])) {
            dialogs().show_error("Fehler", "Falsches Passwort.");
            return;
        }
        // current_user is set only after the password has matched.
        current_user =
            CurrentUser{row->integer(0), (*row)[2], row->text(3), (*row)[4], (*row)[5], username};
        unbind_all_returns();
        // On this path cal_filter_dept is not loaded from the user's settings.
        if (row->boolean(6)) {
            show_change_password_force_dialog();
            return;
        }
        // Falls back to core::ALL_DEPARTMENTS when the user has no saved filter.
        cal_filter_dept = config_manager->get_user_setting(username, "filter_dept",
                                                           std::string(core::ALL_DEPARTMENTS));
        show_landing_page_for_role();
    } catch (const db::StatementNotRun&) {
        // Already told; the sign-in fields stay for another try.
    } catch (const std::exception& e) {
        // Also reached by core::InvalidHash from check_password when the stored hash is missing or
        // malformed.
        dialogs().show_error("Fehler", std::string("Login Fehler: ") + e.what());
    }
}

void AbsenceManager::show_landing_page_for_role() {
    // No user, or a role matching neither constant, falls through to the employee page.
    const std::string role = current_user ? current_user->role : std::string();
    if (role == core::ROLE_ADMIN) {
        show_admin_landing_page();
    } else if (role == core::ROLE_MANAGER) {
        show_manager_landing_page();
    } else {
        show_employee_landing_page();
    }
}

}  // namespace merido
