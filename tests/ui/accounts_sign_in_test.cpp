// The welcome screen, the sign-in screen and the sign-in check with its routing.
#include <gtest/gtest.h>

#include "accounts_fixture.h"
#include "db/schema.h"
#include "settings/config_manager.h"
#include "support/statement_counter.h"

namespace merido::test {
namespace {

using SignInTest = AccountsTest;

TEST_F(SignInTest, WelcomeScreenShowsCompanyMenuAndSignInAndReturnOpensSignIn) {
    start_app();
    // The company name holds Tcl-special characters and must appear verbatim.
    add_company(company, std::string("Müller & Söhne [exit] {"), std::string("ADM"));
    app->show_main_screen();
    ui->pump();

    EXPECT_FALSE(app->current_user.has_value());
    EXPECT_TRUE(showing_label("Müller & Söhne [exit] {"));
    auto menu = ui->get("TButton", "☰");
    EXPECT_EQ(style_of(menu), "Secondary.TButton");
    EXPECT_EQ(tk->cget(menu, "-width"), "4");
    auto sign_in = ui->get("TButton", "ANMELDEN");
    EXPECT_EQ(style_of(sign_in), "Big.TButton");
    EXPECT_EQ(tk->cget(sign_in, "-width"), "25");
    // The welcome screen binds Return on the root window, which is why Return on any widget below
    // opens the sign-in screen.
    EXPECT_NE(tk->call({"bind", ".", "<Return>"}), "");

    // Return anywhere in the main window, here on the company label.
    ui->key(*ui->find("TLabel", "Müller & Söhne [exit] {"), "<Return>");
    EXPECT_TRUE(showing_label("Willkommen zurück"));
    // Showing the sign-in screen removes the root binding; the two entries carry their own Return
    // bindings instead.
    EXPECT_EQ(tk->call({"bind", ".", "<Return>"}), "");
    EXPECT_EQ(tk->call({app->password_entry, "cget", "-show"}), "*");
    EXPECT_NE(tk->call({"bind", app->username_entry, "<Return>"}), "");
    EXPECT_NE(tk->call({"bind", app->password_entry, "<Return>"}), "");
    EXPECT_EQ(style_of(ui->get("TButton", "Konto erstellen")), "Secondary.TButton");

    // Zurück returns to the welcome screen without any dialog.
    ui->invoke(ui->get("TButton", "Zurück"));
    EXPECT_TRUE(ui->find("TButton", "ANMELDEN").has_value());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SignInTest, WithoutBrandLogoAndCompanyRowTheWelcomeScreenFallsBackToText) {
    // With an empty resource directory and no company row, the welcome screen shows the texts
    // "Merido" and "Unbekannt" in place of a logo and company name.
    TempDir no_resources;
    env.resource_dir = no_resources.path();
    start_app();
    ui->pump();
    EXPECT_TRUE(showing_label("Merido"));
    EXPECT_TRUE(showing_label("Unbekannt"));

    app->show_login();
    // No label on the sign-in screen carries an image, and the "Merido" text is not repeated
    // there.
    for (const auto& label : ui->find_all("TLabel", app->content_frame))
        EXPECT_EQ(tk->cget(label, "-image"), "") << ui->text(label);
    EXPECT_FALSE(showing_label("Merido"));
}

TEST_F(SignInTest, AnEmptyFieldDoesNothingAtAll) {
    start_app();
    add_user({.username = "anna"});
    // Each trigger, the button and Return in either entry, must do nothing while a field is empty.
    // That means no dialog, no user and the same screen.
    const struct {
        std::string username, password;
    } cases[] = {{"", ""}, {"anna", ""}, {"", kPassword}};
    for (const auto& c : cases) {
        app->show_login();
        ui->type(app->username_entry, c.username);
        ui->type(app->password_entry, c.password);
        ui->invoke(ui->get("TButton", "Einloggen"));
        ui->key(app->username_entry, "<Return>");
        ui->key(app->password_entry, "<Return>");
        EXPECT_TRUE(dialogs.shown.empty()) << c.username;
        EXPECT_FALSE(app->current_user.has_value());
        EXPECT_TRUE(showing_label("Willkommen zurück"));
    }
}

TEST_F(SignInTest, UnknownNamesAndWrongPasswordsKeepTheFilledScreen) {
    start_app();
    const std::string elsewhere = unique_company_key("ui_other");
    add_user({.username = "anna"});
    add_user({.username = "bert", .company_key = elsewhere});
    // User names match exactly and only within the company. Bert of another company, a trailing
    // space or a different case all count as unknown.
    const struct {
        std::string username, password, expected;
    } cases[] = {
        {"bert", kPassword, "Benutzer nicht gefunden."},
        {"anna ", kPassword, "Benutzer nicht gefunden."},
        {"Anna", kPassword, "Benutzer nicht gefunden."},
        {"anna", kPassword + " ", "Falsches Passwort."},
        // Passwords no hash can be made of are simply wrong, not a login error.
        {"anna", std::string("Geheim\0", 7), "Falsches Passwort."},
        {"anna", std::string(512, 'a'), "Falsches Passwort."},
        {"anna", std::string(20000, 'a'), "Falsches Passwort."},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        sign_in(c.username, c.password);
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.username;
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, c.expected) << c.username;
        // A refusal keeps both entries filled as typed.
        EXPECT_EQ(ui->entry_value(app->username_entry), c.username);
        EXPECT_EQ(ui->entry_value(app->password_entry), c.password);
        EXPECT_FALSE(app->current_user.has_value());
    }
}

TEST_F(SignInTest, AStoredHashThatIsNoBcryptHashIsALoginErrorAndTheProgramGoesOn) {
    start_app();
    // A truncated hash and a NULL hash, next to one good account.
    add_user({.username = "kaputt", .password_hash = db::Bytes{"$2b$12$zu-kurz"}});
    add_user({.username = "leer", .password_hash = db::Null{}});
    add_user({.username = "gut"});
    for (const char* name : {"kaputt", "leer"}) {
        dialogs.clear();
        sign_in(name, kPassword);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        // The text is this prefix plus a non-empty detail.
        EXPECT_EQ(dialogs.shown[0].text.rfind("Login Fehler: ", 0), 0u) << dialogs.shown[0].text;
        EXPECT_GT(dialogs.shown[0].text.size(), std::string("Login Fehler: ").size());
        EXPECT_FALSE(app->current_user.has_value());
    }
    dialogs.clear();
    // The program still works afterwards: the good account signs in.
    sign_in("gut", kPassword);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(app->current_user.has_value());
}

TEST_F(SignInTest, SignInFillsTheSessionReadsTheFilterAndRoutesByRole) {
    start_app();
    // Only exact lowercase "admin" and "manager" get a dashboard. An empty, NULL or capitalised
    // role falls back to the employee greeting.
    const struct {
        db::Param role;
        std::string expected_label;
    } cases[] = {
        {std::string("admin"), "Admin Dashboard"},
        {std::string("manager"), "Manager Dashboard"},
        {std::string("employee"), "Hallo, Erika Muster"},
        {std::string(""), "Hallo, Erika Muster"},
        {db::Null{}, "Hallo, Erika Muster"},
        {std::string("Admin"), "Hallo, Erika Muster"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // n is incremented here, so the filter is saved for user1, user3 and user5 (n = 2, 4, 6),
        // and the others expect the default.
        const std::string name = "user" + std::to_string(n++);
        const auto id = add_user({.username = name,
                                  .role = c.role,
                                  .department = std::string("Vertrieb"),
                                  .manager_key = std::string("MK-1")});
        // Every second user has a remembered department filter.
        if (n % 2 == 0) app->config_manager->set_user_setting(name, "filter_dept", "Lager");
        // Set to a foreign value so the check below proves sign-in overwrote it.
        app->cal_filter_dept = "vorher";
        sign_in(name, kPassword);
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
        EXPECT_TRUE(showing_label(c.expected_label)) << name;
        ASSERT_TRUE(app->current_user.has_value());
        EXPECT_EQ(app->current_user->id, id);
        EXPECT_EQ(app->current_user->username, name);
        EXPECT_EQ(app->current_user->real_name, "Erika Muster");
        EXPECT_EQ(app->current_user->department, "Vertrieb");
        EXPECT_EQ(app->current_user->manager_key, "MK-1");
        EXPECT_EQ(app->cal_filter_dept, n % 2 == 0 ? "Lager" : "Alle Abteilungen");
        // The root Return binding is gone after signing in.
        EXPECT_EQ(tk->call({"bind", ".", "<Return>"}), "");
    }
}

TEST_F(SignInTest, SigningInUpToTheDrawnDashboardTakesAtMostTwoStatements) {
    start_app();
    // Makes the key MK-1 that each user carries exist in manager_keys for this company.
    app->db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
                    {std::string("MK-1"), std::string("Nord"), company});
    for (const char* role : {"admin", "manager", "employee"}) {
        add_user({.username = role, .role = std::string(role), .manager_key = std::string("MK-1")});
        app->show_login();
        ui->type(app->username_entry, role);
        ui->type(app->password_entry, kPassword);
        // Only the click is counted; the typing above happens before the counter exists.
        int statements = 0;
        {
            // Counts statements on the application session's raw connection only.
            StatementCounter counter(app->session().raw_connection());
            ui->invoke(ui->get("TButton", "Einloggen"));
            statements = counter.count();
        }
        ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text;
        ASSERT_TRUE(app->current_user.has_value()) << role;
        EXPECT_GE(statements, 1) << role;  // the counter sees the user lookup
        EXPECT_LE(statements, 2) << role;
    }
}

TEST_F(SignInTest, AForcedChangeComesBeforeAnyDashboardAndSkipsTheFilter) {
    start_app();
    // Even an administrator with the flag set goes to the forced change first.
    add_user({.username = "neu", .role = std::string("admin"), .force_pw_change = true});
    app->config_manager->set_user_setting("neu", "filter_dept", "Lager");
    sign_in("neu", kPassword);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(showing_label("Passwort ändern erforderlich"));
    EXPECT_FALSE(showing_label("Admin Dashboard"));
    // The session user is already filled in, role included, while the saved filter stays unread.
    ASSERT_TRUE(app->current_user.has_value());
    EXPECT_EQ(app->current_user->role, "admin");
    EXPECT_EQ(app->cal_filter_dept, "Alle Abteilungen");
}

TEST_F(SignInTest, AHashHandedOverAsTextVerifiesLikeBytes) {
    // A scratch database whose password_hash column is converted to TEXT before the application
    // opens it.
    ScratchDatabase legacy;
    {
        // The block ends the setup session before the application is started on the same database.
        TestHooks hooks;
        auto session = open_session(company, hooks, legacy.settings());
        db::init_db(*session);
        session->db_execute(
            "ALTER TABLE users ALTER COLUMN password_hash TYPE TEXT "
            "USING convert_from(password_hash, 'UTF8')");
    }
    env.deployment->db = legacy.settings();
    start_app();
    // The hash is passed as a string rather than db::Bytes, to match the TEXT column.
    add_user({.username = "alt", .password_hash = password_hash()});
    // A wrong password is still refused against a text hash; the right one then signs in.
    sign_in("alt", kPassword + "x");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Falsches Passwort.");
    dialogs.clear();
    sign_in("alt", kPassword);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(showing_label("Hallo, Erika Muster"));
}

TEST_F(SignInTest, HostileNamesAreShownAsTextAndPasswordsGoNowhere) {
    TempDir scratch;
    const auto marker = scratch.path() / "ran";
    const std::string evil = "Ö'ß \"x\" [exec touch " + marker.string() + "] ${x} {🏠";
    start_app();
    add_user({.username = evil, .real_name = evil});
    // Output is captured across a failed sign-in, a successful one and the opening of the change
    // dialog.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    sign_in(evil, kPassword + "falsch");
    sign_in(evil, kPassword);
    ui->invoke(ui->get("TButton", "Passwort ändern"));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    // Only the wrong-password error was shown; opening the dialog added none.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Falsches Passwort.");
    EXPECT_TRUE(showing_label("Hallo, " + evil));
    EXPECT_EQ(app->current_user->username, evil);
    EXPECT_FALSE(std::filesystem::exists(marker));
    // "Geheim" begins kPassword, so its absence from both streams shows the password was not
    // printed.
    EXPECT_EQ(out.find("Geheim"), std::string::npos) << out;
    EXPECT_EQ(err.find("Geheim"), std::string::npos) << err;
}

TEST_F(SignInTest, SigningOutEmptiesTheSessionAndLeavesDialogsOpen) {
    start_app();
    add_user({.username = "anna", .role = std::string("manager")});
    sign_in("anna", kPassword);
    ui->invoke(ui->get("TButton", "Passwort ändern"));
    auto open = ui->toplevels();
    ASSERT_EQ(open.size(), 1u);
    ui->invoke(ui->get("TButton", "Abmelden"));
    EXPECT_FALSE(app->current_user.has_value());
    EXPECT_TRUE(ui->find("TButton", "ANMELDEN").has_value());
    // After signing out, the welcome screen's root Return binding is back.
    EXPECT_NE(tk->call({"bind", ".", "<Return>"}), "");
    // The change-password window stays open, so the toplevels are the same as before signing out.
    EXPECT_EQ(ui->toplevels(), open);
}

}  // namespace
}  // namespace merido::test
