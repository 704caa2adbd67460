// The forced password change after a reset, and the voluntary change dialog.
#include <gtest/gtest.h>

#include "accounts_fixture.h"

namespace merido::test {
namespace {

// Starts the application in SetUp, after the base fixture's own SetUp, so every test begins with
// app and ui ready. The helpers read a user's row back by id through the application's own
// connection.
class PasswordTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        start_app();
    }

    // The id must exist, because the fetched row is used without a check. The same holds for
    // force_flag.
    std::string stored_hash(std::int64_t id) {
        app->db_execute("SELECT password_hash FROM users WHERE id = $1", {id});
        return app->fetchone()->text(0);
    }
    bool force_flag(std::int64_t id) {
        app->db_execute("SELECT force_pw_change FROM users WHERE id = $1", {id});
        return app->fetchone()->boolean(0);
    }
    // Entries come back in creation order, and the tests rely on that order. In the forced form
    // they are the new and repeat fields; in the voluntary dialog they are old, new and repeat.
    std::vector<std::string> entries(const std::string& root) {
        return ui->find_all("TEntry", root);
    }
};

TEST_F(PasswordTest, TheForcedChangeChecksEqualityThenLengthThenSavesAndRoutes) {
    const auto id =
        add_user({.username = "neu", .role = std::string("manager"), .force_pw_change = true});
    // A remembered filter that the forced change must not apply, since the first check below
    // expects the default. The next normal sign-in must apply it, expecting "Lager".
    app->config_manager->set_user_setting("neu", "filter_dept", "Lager");
    sign_in("neu", kPassword);
    ASSERT_TRUE(showing_label("Passwort ändern erforderlich"));
    EXPECT_EQ(tk->cget(*ui->find("TLabel", "Passwort ändern erforderlich"), "-foreground"), "red");
    EXPECT_EQ(ui->texts("TButton", app->content_frame),
              std::vector<std::string>{"Speichern & Weiter"});
    auto fields = entries(app->content_frame);
    ASSERT_EQ(fields.size(), 2u);
    for (const auto& f : fields) EXPECT_EQ(tk->cget(f, "-show"), "*");

    // Equality is checked before length, so "ab"/"abc" reports the mismatch, not the length. "äöü"
    // is refused although it is six bytes long, while the four-character "äöü🏠" below is accepted.
    const struct {
        std::string first, second, expected;
    } refused[] = {
        {"ab", "abc", "Passwörter stimmen nicht überein."},
        {"abcd", "abce", "Passwörter stimmen nicht überein."},
        {"", "", "Zu kurz."},
        {"abc", "abc", "Zu kurz."},
        {"äöü", "äöü", "Zu kurz."},  // six bytes, three characters
    };
    const auto save = ui->get("TButton", "Speichern & Weiter");
    for (const auto& c : refused) {
        // Cleared each round so that exactly one dialog belongs to this attempt.
        dialogs.clear();
        ui->type(fields[0], c.first);
        ui->type(fields[1], c.second);
        ui->invoke(save);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, c.expected) << c.first << "/" << c.second;
        EXPECT_EQ(ui->entry_value(fields[0]), c.first);
        EXPECT_EQ(ui->entry_value(fields[1]), c.second);
    }
    // None of the refusals may clear the flag; only the accepted change below does.
    EXPECT_TRUE(force_flag(id));

    dialogs.clear();
    ui->type(fields[0], "äöü🏠");
    ui->type(fields[1], "äöü🏠");
    ui->invoke(save);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "info");
    EXPECT_EQ(dialogs.shown[0].title, "Erfolg");
    EXPECT_EQ(dialogs.shown[0].text, "Passwort geändert.");
    // Success routes by role, here to the manager dashboard. The saved filter is not read, so the
    // default "Alle Abteilungen" stays.
    EXPECT_TRUE(showing_label("Manager Dashboard"));
    EXPECT_EQ(app->cal_filter_dept, "Alle Abteilungen");
    EXPECT_FALSE(force_flag(id));
    // The stored hash is bcrypt version 2b at cost 12, recognised by its "$2b$12$" prefix.
    EXPECT_EQ(stored_hash(id).rfind("$2b$12$", 0), 0u);

    // The next sign-in goes straight to the dashboard.
    dialogs.clear();
    // With the flag cleared, the new password leads straight to the dashboard with no dialog. Only
    // this sign-in applies the saved filter.
    sign_in("neu", "äöü🏠");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(showing_label("Manager Dashboard"));
    EXPECT_EQ(app->cal_filter_dept, "Lager");
}

TEST_F(PasswordTest, TheVoluntaryDialogIsASizedCentredWindowOfThreeHiddenEntries) {
    add_user({.username = "anna"});
    sign_in("anna", kPassword);
    // The main window is set to 1400x950, and the dialog is expected centred on it. That gives
    // (1400 − 400) / 2 = 500 and (950 − 300) / 2 = 325, added to the window position that winfo
    // reports.
    tk->call({"wm", "geometry", ".", "1400x950+100+50"});
    // Pumped so the new geometry is applied before the dialog is opened and positioned.
    ui->pump();
    ui->invoke(ui->get("TButton", "Passwort ändern"));
    auto windows = ui->toplevels();
    ASSERT_EQ(windows.size(), 1u);
    const auto& dialog = windows[0];
    ui->pump();
    EXPECT_EQ(tk->call({"wm", "title", dialog}), "Passwort ändern");
    const int mx = tk->call_int({"winfo", "x", "."});
    const int my = tk->call_int({"winfo", "y", "."});
    EXPECT_EQ(tk->call({"wm", "geometry", dialog}),
              "400x300+" + std::to_string(mx + 500) + "+" + std::to_string(my + 325));
    auto fields = entries(dialog);
    ASSERT_EQ(fields.size(), 3u);
    for (const auto& f : fields) EXPECT_EQ(tk->cget(f, "-show"), "*");
    EXPECT_EQ(ui->texts("TLabel", dialog),
              (std::vector<std::string>{"Altes Passwort:", "Neues Passwort:", "Wiederholen:"}));
    // The dialog's button has no style, unlike the Big.TButton of the forced form.
    EXPECT_EQ(style_of(ui->get("TButton", "Ändern", dialog)), "");
}

TEST_F(PasswordTest, TheVoluntaryChangeChecksInOrderAndLeavesTheForceFlagAlone) {
    const auto id = add_user({.username = "anna"});
    sign_in("anna", kPassword);
    ui->invoke(ui->get("TButton", "Passwort ändern"));
    const auto dialog = ui->toplevels().at(0);
    const auto fields = entries(dialog);
    const auto change = ui->get("TButton", "Ändern", dialog);
    const std::string before = stored_hash(id);

    // The repeat is compared first, then the new password is checked for emptiness, then the old
    // password. An empty old password is therefore only reported once the new pair is valid.
    const struct {
        std::string old_pw, new_pw, repeat, expected;
    } refused[] = {
        // The repeat is compared before the old password is looked at.
        {"falsch", "neu1", "neu2", "Neue Passwörter stimmen nicht überein."},
        {kPassword, "neu", "", "Neue Passwörter stimmen nicht überein."},
        {kPassword, "", "", "Das neue Passwort darf nicht leer sein."},
        {"falsch", "neu", "neu", "Altes Passwort falsch."},
        {"", "neu", "neu", "Altes Passwort falsch."},
    };
    for (const auto& c : refused) {
        dialogs.clear();
        ui->type(fields[0], c.old_pw);
        ui->type(fields[1], c.new_pw);
        ui->type(fields[2], c.repeat);
        ui->invoke(change);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, c.expected) << c.old_pw << "/" << c.new_pw;
        EXPECT_EQ(ui->entry_value(fields[0]), c.old_pw);
        EXPECT_EQ(ui->entry_value(fields[1]), c.new_pw);
        EXPECT_EQ(ui->entry_value(fields[2]), c.repeat);
    }
    // No refusal changed the stored hash.
    EXPECT_EQ(stored_hash(id), before);

    // An administrator resets the password while the user is signed in.
    app->db_execute("UPDATE users SET force_pw_change = TRUE WHERE id = $1", {id});
    dialogs.clear();
    ui->type(fields[0], kPassword);
    // "kur" has three characters and is accepted here, whereas the forced form refuses "abc" as
    // too short.
    ui->type(fields[1], "kur");
    ui->type(fields[2], "kur");
    ui->invoke(change);
    ui->pump();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "info");
    EXPECT_EQ(dialogs.shown[0].text, "Passwort geändert.");
    // On success the dialog window is destroyed.
    EXPECT_FALSE(tk->exists(dialog));
    // The voluntary change leaves the flag set by the reset, even though the hash itself changes.
    EXPECT_TRUE(force_flag(id));
    EXPECT_NE(stored_hash(id), before);

    dialogs.clear();
    // Because the flag is still set, the new password leads to the forced change screen.
    sign_in("anna", "kur");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(showing_label("Passwort ändern erforderlich"));
}

}  // namespace
}  // namespace merido::test
