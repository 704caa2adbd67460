// Passwords the hash cannot take and characters the database cannot store, wherever an account
// form takes them: a German "Fehler" box, the input kept, nothing stored.
#include <gtest/gtest.h>

#include "accounts_fixture.h"

namespace merido::test {
namespace {

using namespace std::string_literals;

// One byte longer than the 511-byte limit that kTooLongText names, so the length check alone
// rejects it.
const std::string kTooLong(512, 'a');
const std::string kTooLongText =
    "Das Passwort ist zu lang (höchstens 511 Bytes; Umlaute und Sonderzeichen zählen doppelt "
    "oder mehr).";
const std::string kNulText = "Das Passwort darf kein NUL-Zeichen enthalten.";

// Each test starts the app for a company whose own manager key MK-HIER exists, so every rejection
// below comes from the unusable character or length and not from a missing record.
class UnusableInputTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        start_app();
        add_company(company, std::string("Hier GmbH"), std::string("ADM-HIER"));
        // With MK-HIER stored, the surrogate case types a key that would otherwise be accepted.
        app->db_execute("INSERT INTO manager_keys (key, company_key) VALUES ('MK-HIER', $1)",
                        {company});
    }

    // Puts text into an entry as Tcl holds it, so that an unpaired surrogate, which no UTF-8
    // text can carry, can be typed too.
    void put(const std::string& entry, const tk::Obj& text) {
        // Clears the entry first so the insert replaces the old text instead of being added to it.
        tk->call({entry, "delete", 0, "end"});
        // The text goes in as a Tcl object, not as a std::string, so the unpaired surrogate is
        // never converted to UTF-8 on its way in.
        tk->call({entry, "insert", 0, text});
    }
    tk::Obj lone_surrogate_after(const std::string& text) {
        // format %c with 0xD800 gives a single unpaired surrogate, and string cat joins it to
        // `text` inside Tcl.
        return tk->call_obj({"string", "cat", text, tk->call_obj({"format", "%c", 0xD800})});
    }

    void expect_one_error(const std::string& text, const std::string& what) {
        // `what` labels each failure with the case that caused it; the ASSERT stops before
        // indexing shown[0] when no box appeared.
        ASSERT_EQ(dialogs.shown.size(), 1u) << what;
        EXPECT_EQ(dialogs.shown[0].kind, "error") << what;
        EXPECT_EQ(dialogs.shown[0].title, "Fehler") << what;
        EXPECT_EQ(dialogs.shown[0].text, text) << what;
    }

    std::string stored_hash(std::int64_t id) {
        // The row is looked up by id, and fetchone takes its only row.
        app->db_execute("SELECT password_hash FROM users WHERE id = $1", {id});
        return app->fetchone()->text(0);
    }
};

TEST_F(UnusableInputTest, RegistrationRefusesThemWithAGermanBoxAndStoresNothing) {
    const struct {
        std::string what;
        std::string username, password;
        std::string key;
        bool surrogate_in_key;
        std::string expected;
    } cases[] = {
        {"NUL in password", "u1", "pass\0wort"s, "", false, kNulText},
        {"512-byte password", "u1", kTooLong, "", false, kTooLongText},
        {"NUL in user name", "u\0ser"s, "pw", "", false,
         "Das Feld \"Benutzername\" enthält ein ungültiges Zeichen."},
        {"NUL in key", "u1", "pw", "MK-\0HIER"s, false,
         "Das Feld \"Manager Key\" enthält ein ungültiges Zeichen."},
        {"lone surrogate in key", "u1", "pw", "MK-HIER", true,
         "Das Feld \"Manager Key\" enthält ein ungültiges Zeichen."},
    };
    // The registration form is opened once, and every case refills its fields.
    app->show_login();
    ui->invoke(ui->get("TButton", "Konto erstellen"));
    for (const auto& c : cases) {
        // Clearing before each case makes expect_one_error count only the boxes this case caused.
        dialogs.clear();
        ui->type(app->reg_realname, "Neue Person");
        ui->type(app->reg_user, c.username);
        ui->type(app->reg_pw, c.password);
        ui->type(app->reg_pw_confirm, c.password);
        // Only the surrogate case uses put, because ui->type takes a std::string, which cannot
        // hold the surrogate.
        if (c.surrogate_in_key) {
            put(app->reg_mgr_key, lone_surrogate_after(c.key));
        } else {
            ui->type(app->reg_mgr_key, c.key);
        }
        ui->invoke(ui->get("TButton", "Registrieren"));
        // Pumps pending events so that a box raised later by the event loop is also counted.
        ui->pump();
        expect_one_error(c.expected, c.what);
        // A refused form keeps what was typed, including the NUL, so the user can correct it.
        EXPECT_EQ(ui->entry_value(app->reg_user), c.username) << c.what;
        EXPECT_EQ(ui->entry_value(app->reg_pw), c.password) << c.what;
        EXPECT_TRUE(showing_label("Neues Konto erstellen")) << c.what;
    }
    // After all five refusals the company still has no user, so no case stored a partial row.
    app->db_execute("SELECT count(*) FROM users WHERE company_key = $1", {company});
    EXPECT_EQ(app->fetchone()->integer(0), 0);
}

TEST_F(UnusableInputTest, TheForcedChangeRefusesThemAndKeepsTheFlag) {
    // force_pw_change makes sign-in lead to the forced change screen instead of the normal start
    // screen.
    const auto id = add_user({.username = "neu", .force_pw_change = true});
    sign_in("neu", kPassword);
    ASSERT_TRUE(showing_label("Passwort ändern erforderlich"));
    const auto fields = ui->find_all("TEntry", app->content_frame);
    // The two entries are the new password and its confirmation.
    ASSERT_EQ(fields.size(), 2u);
    for (const auto& [password, expected] :
         {std::pair{"neu\0pass"s, kNulText}, {kTooLong, kTooLongText}}) {
        dialogs.clear();
        ui->type(fields[0], password);
        ui->type(fields[1], password);
        ui->invoke(ui->get("TButton", "Speichern & Weiter"));
        // The expected text also labels the failure, because these pairs carry no separate name.
        expect_one_error(expected, expected);
        EXPECT_EQ(ui->entry_value(fields[0]), password);
        EXPECT_TRUE(showing_label("Passwort ändern erforderlich"));
    }
    app->db_execute("SELECT force_pw_change FROM users WHERE id = $1", {id});
    // The flag stays set, so the next sign-in asks for the change again.
    EXPECT_TRUE(app->fetchone()->boolean(0));
    // The hash still matches password_hash(), so neither refused password replaced the old one.
    EXPECT_EQ(stored_hash(id), password_hash());
}

TEST_F(UnusableInputTest, TheVoluntaryDialogRefusesThemAndStaysOpen) {
    const auto id = add_user({.username = "anna"});
    sign_in("anna", kPassword);
    ui->invoke(ui->get("TButton", "Passwort ändern"));
    const auto dialog = ui->toplevels().at(0);
    const auto fields = ui->find_all("TEntry", dialog);
    // The entries are the current password, the new one and its confirmation; only the last two
    // get the unusable value.
    ASSERT_EQ(fields.size(), 3u);
    for (const auto& [password, expected] :
         {std::pair{"neu\0pass"s, kNulText}, {kTooLong, kTooLongText}}) {
        dialogs.clear();
        ui->type(fields[0], kPassword);
        ui->type(fields[1], password);
        ui->type(fields[2], password);
        ui->invoke(ui->get("TButton", "Ändern", dialog));
        expect_one_error(expected, expected);
        // A refused change leaves the dialog open instead of closing it.
        EXPECT_TRUE(tk->exists(dialog));
    }
    EXPECT_EQ(stored_hash(id), password_hash());
}

}  // namespace
}  // namespace merido::test
