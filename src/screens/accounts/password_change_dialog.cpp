/*
 * Lets a signed-in user change their password in a separate toplevel window. It has three masked
 * entries for the old, new and repeated password, and a button that calls do_change with all four
 * widget paths. do_change validates the new password, reads the stored hash for current_user and
 * verifies the old password against it. Only then does it store a fresh bcrypt hash and close the
 * window. Any failed check shows an error and leaves the window open with its input.
 */
#include "app/absence_manager.h"
#include "core/password.h"
#include "screens/accounts/form_fields.h"
#include "screens/accounts/password_check.h"

namespace merido {

void AbsenceManager::user_change_password_dialog() {
    auto dialog = root.create("toplevel", ".");
    root.call({"wm", "title", dialog, "Passwort ändern"});
    // 400 by 300 pixels, centred by center_window.
    center_window(dialog, 400, 300);

    auto form = root.create("ttk::frame", dialog, {"-padding", px(20)});
    root.pack(form, {"-side", "top"});
    // Captures form by reference; it is only called below, while form is still in scope.
    auto add_field = [&](const char* label_text) {
        auto label = root.create("ttk::label", form, {"-text", label_text});
        root.pack(label, {"-anchor", "w"});
        auto entry = root.create("ttk::entry", form, {"-show", "*"});
        root.pack(entry, {"-pady", px(5)});
        return entry;
    };
    auto old_entry = add_field("Altes Passwort:");
    auto new_entry = add_field("Neues Passwort:");
    auto repeat_entry = add_field("Wiederholen:");
    auto change =
        root.create("ttk::button", form,
                    {"-text", "Ändern", "-command",
                     root.command(form, [this, dialog, old_entry, new_entry, repeat_entry] {
                         do_change(dialog, old_entry, new_entry, repeat_entry);
                     })});
    root.pack(change, {"-pady", px(10)});
}

void AbsenceManager::do_change(const std::string& dialog, const std::string& old_entry,
                               const std::string& new_entry, const std::string& repeat_entry) {
    const std::string password = accounts::field_text(root, new_entry);
    if (password != accounts::field_text(root, repeat_entry)) {
        dialogs().show_error("Fehler", "Neue Passwörter stimmen nicht überein.");
        return;
    }
    // Sign-in ignores an empty password, so storing one would lock the user out for good.
    if (password.empty()) {
        dialogs().show_error("Fehler", "Das neue Passwort darf nicht leer sein.");
        return;
    }
    if (const auto reason = core::unusable_password_reason(password)) {
        dialogs().show_error("Fehler", *reason);
        return;
    }
    // The dialog outlives sign-out; it acts for whoever is signed in when "Ändern" is pressed.
    if (!current_user) throw std::runtime_error("Niemand ist angemeldet.");
    // The hash is read again here rather than kept from sign-in, so the old password is checked
    // against what is stored now.
    db_execute("SELECT password_hash FROM users WHERE id = $1", {current_user->id});
    const std::optional<db::Row> row = fetchone();
    if (!row) throw std::runtime_error("Benutzer nicht gefunden.");
    // check_password throws core::InvalidHash for a null or malformed stored hash, and this method
    // does not catch it.
    if (!accounts::check_password(accounts::field_text(root, old_entry), (*row)[0])) {
        dialogs().show_error("Fehler", "Altes Passwort falsch.");
        return;
    }
    // Written only after the old password matched; force_pw_change is left unchanged.
    db_execute("UPDATE users SET password_hash = $1 WHERE id = $2",
               {db::Bytes{core::bcrypt_hash(password)}, current_user->id});
    dialogs().show_info("Erfolg", "Passwort geändert.");
    // Reached only on success; every error return above keeps the dialog open.
    root.destroy(dialog);
}

}  // namespace merido
