// Self-registration: the form, its checks, the role keys and the stored account.
#include <gtest/gtest.h>

#include "accounts_fixture.h"
#include "core/colors.h"

namespace merido::test {
namespace {

// Each test gets two companies. This test's company has the administrator key ADM-HIER, which is
// also stored as a manager key. The other company's keys must not work here, and MK-ALT is a
// deactivated key of this company.
class RegistrationTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        start_app();
        other = unique_company_key("ui_other");
        add_company(company, std::string("Hier GmbH"), std::string("ADM-HIER"));
        add_company(other, std::string("Dort GmbH"), std::string("ADM-DORT"));
        for (const auto& [key, owner] :
             {std::pair{"MK-HIER", company}, {"ADM-HIER", company}, {"MK-DORT", other}}) {
            // Each key is inserted through the session of the company that owns it.
            session_of(owner).db_execute(
                "INSERT INTO manager_keys (key, company_key) VALUES ($1, $2)",
                {std::string(key), owner});
        }
        // Active is 0 so that the role test can show a deactivated key still grants the manager
        // role.
        app->db_execute("INSERT INTO manager_keys (key, active, company_key) VALUES ($1, 0, $2)",
                        {std::string("MK-ALT"), company});
    }

    // Reaches the form through the sign-in screen's button, as a user would.
    void open_form() {
        app->show_login();
        ui->invoke(ui->get("TButton", "Konto erstellen"));
    }

    // Every call types into all five entries, so nothing from an earlier case remains; the key
    // defaults to empty.
    void fill(const std::string& real_name, const std::string& username,
              const std::string& password, const std::string& repeat, const std::string& key = "") {
        ui->type(app->reg_realname, real_name);
        ui->type(app->reg_user, username);
        ui->type(app->reg_pw, password);
        ui->type(app->reg_pw_confirm, repeat);
        ui->type(app->reg_mgr_key, key);
    }

    // Reads the entries in the order fill takes them, so the result compares directly with a
    // case's field list.
    std::vector<std::string> typed() {
        std::vector<std::string> values;
        for (const auto& e :
             {app->reg_realname, app->reg_user, app->reg_pw, app->reg_pw_confirm, app->reg_mgr_key})
            values.push_back(ui->entry_value(e));
        return values;
    }

    // Pumps after the click so the next screen is drawn before the checks.
    void submit() {
        ui->invoke(ui->get("TButton", "Registrieren"));
        ui->pump();
    }

    std::string other;
};

TEST_F(RegistrationTest, TheFormListsOnlyThisCompanysDepartmentsAndHasNoReturnBinding) {
    for (const auto& [name, owner] :
         {std::pair{"Werkstatt", company}, {"Büro [1]", company}, {"Fremd", other}}) {
        session_of(owner).db_execute("INSERT INTO departments (name, company_key) VALUES ($1, $2)",
                                     {std::string(name), owner});
    }
    // Starts from the welcome screen, which binds Return on the root window; the form must be
    // shown with that binding gone.
    app->show_main_screen();
    open_form();
    EXPECT_TRUE(showing_label("Neues Konto erstellen"));
    // Only this company's departments, sorted. "Fremd" of the other company is missing, and "Büro
    // [1]" comes back as one value despite its brackets.
    EXPECT_EQ(tk->call_list({app->reg_dept, "cget", "-values"}),
              (std::vector<std::string>{"Büro [1]", "Werkstatt"}));
    EXPECT_EQ(tk->cget(app->reg_dept, "-state"), "readonly");
    EXPECT_EQ(ui->entry_value(app->reg_dept), "");
    EXPECT_EQ(tk->cget(app->reg_pw, "-show"), "*");
    EXPECT_EQ(tk->cget(app->reg_pw_confirm, "-show"), "*");
    EXPECT_EQ(tk->call({"bind", ".", "<Return>"}), "");
    EXPECT_EQ(style_of(ui->get("TButton", "Registrieren")), "Big.TButton");
    ui->invoke(ui->get("TButton", "Zurück zum Login"));
    EXPECT_TRUE(showing_label("Willkommen zurück"));
}

TEST_F(RegistrationTest, IncompleteOrMismatchedFormsAreRefusedAndKeepWhatWasTyped) {
    // The completeness check covers name, user and password but not the repeat, so an empty repeat
    // after a password is a mismatch. The comparison is case-sensitive. The key is checked last,
    // and a key of the other company is refused even when trimmed.
    const struct {
        std::vector<std::string> fields;  // name, user, password, repeat, key
        std::string expected;
    } cases[] = {
        {{"", "u1", "pw", "pw", "MK-HIER"}, "Bitte alle Felder ausfüllen."},
        {{"Name", "", "pw", "pw", ""}, "Bitte alle Felder ausfüllen."},
        {{"Name", "u1", "", "x", ""}, "Bitte alle Felder ausfüllen."},
        {{"Name", "u1", "pw", "", ""}, "Passwörter stimmen nicht überein."},
        {{"Name", "u1", "pw", "pW", ""}, "Passwörter stimmen nicht überein."},
        {{"Name", "u1", "pw", "pw", "falsch"}, "Ungültiger Key."},
        {{"Name", "u1", "pw", "pw", "ADM-DORT"}, "Ungültiger Key."},
        {{"Name", "u1", "pw", "pw", " MK-DORT "}, "Ungültiger Key."},
    };
    open_form();
    for (const auto& c : cases) {
        dialogs.clear();
        fill(c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4]);
        submit();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, c.expected) << c.fields[1] << "/" << c.fields[4];
        EXPECT_EQ(typed(), c.fields);
        EXPECT_TRUE(showing_label("Neues Konto erstellen"));
    }
    // No refused case stored a user.
    app->db_execute("SELECT count(*) FROM users WHERE company_key = $1", {company});
    EXPECT_EQ(app->fetchone()->integer(0), 0);
}

TEST_F(RegistrationTest, TheKeyDecidesTheRoleAndTheAccountIsStoredAsTyped) {
    // Spaces and tabs are trimmed from the key, which is stored trimmed. An empty or blank key
    // means no key and the employee role.
    const struct {
        std::string key;
        std::string role;
        std::optional<std::string> stored_key;
    } cases[] = {
        {"", "employee", std::nullopt},
        {" \t ", "employee", std::nullopt},
        {"  ADM-HIER ", "admin", "ADM-HIER"},  // also a manager key: the administrator key wins
        {"MK-HIER\t", "manager", "MK-HIER"},
        {"MK-ALT", "manager", "MK-ALT"},  // a deactivated key still grants the role
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each name ends in a space and user_row finds it with that space, so user names are
        // stored untrimmed. The counter keeps the names distinct, e.g. "neu0 ".
        const std::string username = "neu" + std::to_string(n++) + " ";
        dialogs.clear();
        // Reopened each round, since a successful registration returns to the sign-in screen.
        open_form();
        fill("Neue Person", username, "pw", "pw", c.key);
        submit();
        ASSERT_EQ(dialogs.shown.size(), 1u) << dialogs.shown[0].text;
        EXPECT_EQ(dialogs.shown[0].kind, "info");
        EXPECT_EQ(dialogs.shown[0].title, "Erfolg");
        EXPECT_EQ(dialogs.shown[0].text, "Registriert! Sie sind " + c.role);
        EXPECT_TRUE(showing_label("Willkommen zurück"));

        auto row = user_row(username);
        ASSERT_TRUE(row.has_value()) << username;
        EXPECT_EQ(row->text(1), "Neue Person");
        EXPECT_EQ(row->text(2).rfind("$2b$12$", 0), 0u);
        // n is already incremented here, so this is the first case; a bcrypt check costs about as
        // much as hashing.
        if (n == 1) {  // one hash check is enough
            EXPECT_TRUE(core::bcrypt_verify("pw", row->text(2)));
        }
        EXPECT_EQ(row->text(3), c.role);
        // No department was chosen, so the column holds an empty string, not NULL.
        EXPECT_EQ(row->cells[4], std::optional<std::string>(""));
        // The colour is derived from the user name.
        EXPECT_EQ(row->text(5), core::stable_color_for_key(username));
        // The manager key column holds the trimmed key, or NULL when none was given.
        EXPECT_EQ(row->cells[6], c.stored_key);
        EXPECT_FALSE(row->boolean(7));
        // The force flag is stored as false, not left NULL.
        EXPECT_FALSE(row->is_null(7));
    }
}

TEST_F(RegistrationTest, ATakenUserNameIsRefusedOnlyWithinTheCompany) {
    // The anna of the other company does not block registration here, but bert of this company
    // does.
    add_user({.username = "anna", .company_key = other});
    add_user({.username = "bert"});
    open_form();
    fill("Anna", "anna", "pw", "pw");
    submit();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Registriert! Sie sind employee");

    dialogs.clear();
    open_form();
    fill("Bert Zwei", "bert", "pw2", "pw2");
    submit();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    EXPECT_EQ(dialogs.shown[0].text, "Benutzername in dieser Firma bereits vergeben.");
    EXPECT_EQ(typed(), (std::vector<std::string>{"Bert Zwei", "bert", "pw2", "pw2", ""}));
    // The existing bert keeps his real name.
    EXPECT_EQ(user_row("bert")->text(1), "Erika Muster");
}

TEST_F(RegistrationTest, HostileTextIsStoredUnchangedAndSignsIn) {
    TempDir scratch;
    const auto marker = scratch.path() / "ran";
    // Combines quotes, a bracketed Tcl command that would create the marker file, a variable
    // reference, an unmatched brace and an emoji.
    const std::string evil = "Ö'ß \"x\" [exec touch " + marker.string() + "] ${x} {🏠";
    app->db_execute("INSERT INTO departments (name, company_key) VALUES ($1, $2)", {evil, company});
    open_form();
    fill(evil + " Name", evil, evil, evil);
    // Selects index 0, the only department of this company, so the hostile text becomes the
    // department.
    tk->call({app->reg_dept, "current", 0});
    submit();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Registriert! Sie sind employee");
    auto row = user_row(evil);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->text(1), evil + " Name");
    EXPECT_EQ(row->text(4), evil);

    dialogs.clear();
    ui->type(app->username_entry, evil);
    ui->type(app->password_entry, evil);
    // Signs in with Return on the password entry, with the hostile text as both user name and
    // password.
    ui->key(app->password_entry, "<Return>");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(showing_label("Hallo, " + evil + " Name"));
    EXPECT_EQ(app->current_user->department, evil);
    // The missing marker shows the bracketed command never ran.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace merido::test
