/*
 * Shown after sign-in when the account is flagged for a forced password change: a centred form
 * with two masked entries whose save button hands both widget paths to save_new_pw. save_new_pw
 * checks that the two texts match, that the password is usable and that it is long enough. It then
 * writes the bcrypt hash and clears force_pw_change in one UPDATE before moving on to the role's
 * landing page.
 */
#include "app/absence_manager.h"
#include "core/password.h"
#include "screens/accounts/form_fields.h"

namespace merido {

namespace {
// Counted in code points by char_count, so "äöüß" already reaches it although it is eight bytes.
constexpr std::size_t kMinimumLength = 4;
}

void AbsenceManager::show_change_password_force_dialog() {
    clear_content();
    // No back button and no menu: a successful save is the only way on.
    auto form = root.create("ttk::frame", content_frame, {"-padding", px(40)});
    root.place(form, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});

    auto title = root.create(
        "ttk::label", form,
        {"-text", "Passwort ändern erforderlich", "-font", font(16, true), "-foreground", "red"});
    root.pack(title, {"-pady", px(20)});
    auto text = root.create("ttk::label", form,
                            {"-text",
                             "Der Administrator hat Ihr Passwort zurückgesetzt.\n"
                             "Bitte vergeben Sie ein neues Passwort."});
    root.pack(text, {"-pady", px(0, 20)});

    auto new_label = root.create("ttk::label", form, {"-text", "Neues Passwort:"});
    root.pack(new_label, {"-anchor", "w"});
    auto new_entry = root.create("ttk::entry", form, {"-show", "*", "-width", 30});
    root.pack(new_entry, {"-pady", px(5)});
    auto repeat_label = root.create("ttk::label", form, {"-text", "Wiederholen:"});
    root.pack(repeat_label, {"-anchor", "w"});
    auto repeat_entry = root.create("ttk::entry", form, {"-show", "*", "-width", 30});
    root.pack(repeat_entry, {"-pady", px(5)});

    auto save = root.create("ttk::button", form,
                            {"-text", "Speichern & Weiter", "-style", "Big.TButton", "-command",
                             root.command(form, [this, new_entry, repeat_entry] {
                                 save_new_pw(new_entry, repeat_entry);
                             })});
    root.pack(save, {"-pady", px(20)});
}

void AbsenceManager::save_new_pw(const std::string& new_entry, const std::string& repeat_entry) {
    const std::string password = accounts::field_text(root, new_entry);
    // Checked first, so a typo in either field is reported before any rule about the password
    // itself.
    if (password != accounts::field_text(root, repeat_entry)) {
        dialogs().show_error("Fehler", "Passwörter stimmen nicht überein.");
        return;
    }
    // A returned reason is shown as it stands; no reason lets the checks go on.
    if (const auto reason = core::unusable_password_reason(password)) {
        dialogs().show_error("Fehler", *reason);
        return;
    }
    // An empty password fails here too, since its count of 0 is below 4.
    if (accounts::char_count(password) < kMinimumLength) {
        dialogs().show_error("Fehler", "Zu kurz.");
        return;
    }
    // Reached only after every input check has passed, so a rejected password never throws.
    if (!current_user) throw std::runtime_error("Niemand ist angemeldet.");
    // Clearing force_pw_change together with the new hash means the next sign-in goes straight to
    // the landing page.
    db_execute("UPDATE users SET password_hash = $1, force_pw_change = FALSE WHERE id = $2",
               {db::Bytes{core::bcrypt_hash(password)}, current_user->id});
    dialogs().show_info("Erfolg", "Passwort geändert.");
    show_landing_page_for_role();
}

}  // namespace merido
