/*
 * Self-registration for the current company. show_registration builds a form with name, user name,
 * two masked password fields, a read-only department combobox filled from the company's
 * departments and an optional key field, and stores the widget paths in the reg_* members.
 * register_user reads them back and rejects missing required fields, mismatched or unusable
 * passwords and text the database cannot store. It then derives the role from the key, hashes the
 * password and inserts the user. A duplicate user name is recognised by its exception type or
 * message; on success the role is shown and the sign-in screen returns.
 */
#include <algorithm>
#include <cctype>
#include <exception>

#include "app/absence_manager.h"
#include "core/outside_text.h"
#include "core/password.h"
#include "core/vocabulary.h"
#include "screens/accounts/form_fields.h"

namespace merido {

namespace {

// Taken by value so it can be lowered in place; tolower gets an unsigned char so bytes above 127
// never reach it as negative values. For example, "UNIQUE Constraint failed" matches.
bool mentions_unique_constraint(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("unique constraint") != std::string::npos;
}

}  // namespace

void AbsenceManager::show_registration() {
    clear_content();
    unbind_all_returns();

    auto outer = root.create("ttk::frame", content_frame);
    root.pack(outer, {"-fill", "both", "-expand", 1});
    auto form = root.create("ttk::frame", outer, {"-padding", px(30)});
    root.place(form, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});

    auto title = root.create("ttk::label", form,
                             {"-text", "Neues Konto erstellen", "-font", font(16, true)});
    root.pack(title, {"-pady", px(0, 20)});

    auto grid = root.create("ttk::frame", form);
    root.pack(grid);
    // Label first, then its field, so the form reads (and is built) row by row.
    auto add_row = [&](int row, const char* label_text, std::string_view kind,
                       std::initializer_list<tk::Arg> options) {
        auto label = root.create("ttk::label", grid, {"-text", label_text});
        root.grid(label, {"-row", row, "-column", 0, "-sticky", "w", "-pady", px(5)});
        auto field = root.create(kind, grid, options);
        root.grid(field, {"-row", row, "-column", 1, "-pady", px(5)});
        return field;
    };
    reg_realname = add_row(0, "Voller Name:", "ttk::entry", {"-width", 30});
    reg_user = add_row(1, "Benutzername:", "ttk::entry", {"-width", 30});
    reg_pw = add_row(2, "Passwort:", "ttk::entry", {"-width", 30, "-show", "*"});
    reg_pw_confirm = add_row(3, "Wiederholen:", "ttk::entry", {"-width", 30, "-show", "*"});

    // Only this company_key's departments, sorted by name, so the combobox lists them
    // alphabetically.
    db_execute("SELECT name FROM departments WHERE company_key = $1 ORDER BY name", {company_key});
    std::vector<std::string> departments;
    for (const auto& row : fetchall()) departments.push_back(row.text(0));
    // Being readonly, the box accepts only listed names, and reading it with nothing selected
    // gives empty text.
    reg_dept = add_row(4, "Abteilung:", "ttk::combobox",
                       {"-state", "readonly", "-width", 28, "-values", tk::list_obj(departments)});
    reg_mgr_key = add_row(5, "Manager Key (Opt.):", "ttk::entry", {"-width", 30});

    auto submit = root.create("ttk::button", form,
                              {"-text", "Registrieren", "-style", "Big.TButton", "-command",
                               root.command(form, [this] { register_user(); })});
    root.pack(submit, {"-fill", "x", "-pady", px(20)});
    auto back = root.create("ttk::button", form,
                            {"-text", "Zurück zum Login", "-style", "Secondary.TButton", "-command",
                             root.command(form, [this] { show_login(); })});
    root.pack(back);
}

void AbsenceManager::register_user() {
    const std::string real_name = accounts::field_text(root, reg_realname);
    const std::string username = accounts::field_text(root, reg_user);
    const std::string password = accounts::field_text(root, reg_pw);
    const std::string repeat = accounts::field_text(root, reg_pw_confirm);
    const std::string department = accounts::field_text(root, reg_dept);
    // Only the key is trimmed; name, user name and passwords are used exactly as typed.
    const std::string typed_key = accounts::strip_blanks(accounts::field_text(root, reg_mgr_key));

    // Department and key may be empty; the repeated password is compared next.
    if (real_name.empty() || username.empty() || password.empty()) {
        dialogs().show_error("Fehler", "Bitte alle Felder ausfüllen.");
        return;
    }
    if (password != repeat) {
        dialogs().show_error("Fehler", "Passwörter stimmen nicht überein.");
        return;
    }
    if (const auto reason = core::unusable_password_reason(password)) {
        dialogs().show_error("Fehler", *reason);
        return;
    }
    // The database refuses such text with an error of its own; say which field holds it.
    for (const auto& [text, field] : {std::pair{&real_name, "Voller Name"},
                                      {&username, "Benutzername"},
                                      {&typed_key, "Manager Key"}}) {
        if (!core::is_storable_text(*text)) {
            dialogs().show_error("Fehler", std::string("Das Feld \"") + field +
                                               "\" enthält ein ungültiges Zeichen.");
            return;
        }
    }

    // No key typed means the account becomes an employee.
    std::string role(core::ROLE_EMPLOYEE);
    if (!typed_key.empty()) {
        // The administrator key wins over a manager key with the same text.
        db_execute("SELECT 1 FROM companies WHERE company_key = $1 AND admin_key = $2",
                   {company_key, typed_key});
        if (fetchone()) {
            role = core::ROLE_ADMIN;
        } else {
            // Manager keys are looked up within this company only, so a key belonging to another
            // company is refused as invalid.
            db_execute("SELECT 1 FROM manager_keys WHERE key = $1 AND company_key = $2",
                       {typed_key, company_key});
            if (!fetchone()) {
                dialogs().show_error("Fehler", "Ungültiger Key.");
                return;
            }
            role = core::ROLE_MANAGER;
        }
    }

    // Hashed before the try, so a failure while hashing is not handled by the catch blocks below.
    const std::string hash = core::bcrypt_hash(password);
    try {
        db_execute(
            "INSERT INTO users (username, real_name, password_hash, role, department, color, "
            "manager_key, company_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {username, real_name, db::Bytes{hash}, role, department,
             _stable_color_for_key(username),
             typed_key.empty() ? db::Param(db::Null{}) : db::Param(typed_key), company_key});
    } catch (const db::StatementNotRun&) {
        return;  // already told; the form keeps the input
    } catch (const std::exception& e) {
        // The rollback comes before the message, for both kinds of failure below.
        rollback();
        // The SQLSTATE tells it even when the server words its messages in another language.
        if (dynamic_cast<const db::UniqueViolation*>(&e) || mentions_unique_constraint(e.what())) {
            dialogs().show_error("Fehler", "Benutzername in dieser Firma bereits vergeben.");
        } else {
            // Long server messages are shortened with a limit of 300 before they are shown.
            dialogs().show_error("Fehler", "Datenbankfehler: " + core::shorten_for_message(e.what(), 300));
        }
        return;
    }
    // Shows the stored role text, for example core::ROLE_MANAGER after a valid manager key.
    dialogs().show_info("Erfolg", "Registriert! Sie sind " + role);
    // The new account is not signed in; the user signs in from the login form.
    show_login();
}

}  // namespace merido
