// The three role dashboards: their buttons, styles and the manager's area line.
#include <gtest/gtest.h>

#include "accounts_fixture.h"

namespace merido::test {
namespace {

using DashboardTest = AccountsTest;

// The expected look of one button. Style and width are raw cget results, so an empty string means
// the option was left unset.
struct ButtonSpec {
    std::string text, style, width;
};

// One role's expected heading, with its buttons in the order find_all returns them.
struct DashboardCase {
    std::string role;
    std::string title;
    std::vector<ButtonSpec> buttons;  // in order, "Abmelden" last
};

// Collects the text, style and width of every TButton under root in find_all's order, so comparing
// the results checks order as well as content.
std::vector<ButtonSpec> buttons_of(UiDriver& ui, tk::Interp& tk, const std::string& root) {
    std::vector<ButtonSpec> result;
    for (const auto& b : ui.find_all("TButton", root))
        result.push_back({ui.text(b), tk.cget(b, "-style"), tk.cget(b, "-width")});
    return result;
}

// Employees get Dashboard.TButton at width 35. Managers and admins leave their main buttons
// unstyled at width 30, and their Abmelden has no width set.
TEST_F(DashboardTest, EachRoleGetsItsButtonsInTheirStyles) {
    const DashboardCase cases[] = {
        {"employee",
         "Hallo, Erika Muster",
         {{"Abwesenheit melden", "Dashboard.TButton", "35"},
          {"Kalender (Büro)", "Dashboard.TButton", "35"},
          {"Kalender (Werkstatt)", "Dashboard.TButton", "35"},
          {"Kalender (Alle) - Listenansicht", "Dashboard.TButton", "35"},
          {"Passwort ändern", "Secondary.TButton", "35"},
          {"Abmelden", "Secondary.TButton", "20"}}},
        {"manager",
         "Manager Dashboard",
         {{"Mitarbeiter Abwesenheiten (KW)", "", "30"},
          {"Mitarbeiter erstellen", "", "30"},
          {"Teams verwalten", "", "30"},
          {"Eigene Abwesenheit melden", "", "30"},
          {"Kalender (Büro)", "", "30"},
          {"Kalender (Werkstatt)", "", "30"},
          {"Kalender (Alle) - Listenansicht", "", "30"},
          {"Passwort ändern", "Secondary.TButton", "30"},
          {"Abmelden", "Secondary.TButton", ""}}},
        {"admin",
         "Admin Dashboard",
         {{"Mitarbeiter verwalten", "", "30"},
          {"Abwesenheitsübersicht", "", "30"},
          {"Abteilungen verwalten", "", "30"},
          {"Manager Keys verwalten", "", "30"},
          {"Eigene Abwesenheit", "", "30"},
          {"Kalender Büro", "", "30"},
          {"Kalender Werkstatt", "", "30"},
          {"Kalender (Alle) - Listenansicht", "", "30"},
          {"Passwort ändern", "Secondary.TButton", "30"},
          {"Abmelden", "Secondary.TButton", ""}}},
    };
    start_app();
    // Each case replaces current_user and rebuilds the dashboard. The size assertion comes first,
    // so the indexed loop cannot run past the expected list. The admin dashboard, shown last, is
    // what the labelframe check after the loop reads.
    for (const auto& c : cases) {
        app->current_user = CurrentUser{1, "Erika Muster", c.role, std::nullopt, std::nullopt, "e"};
        app->show_landing_page_for_role();
        ui->pump();
        EXPECT_TRUE(showing_label(c.title)) << c.role;
        auto actual = buttons_of(*ui, *tk, app->content_frame);
        ASSERT_EQ(actual.size(), c.buttons.size()) << c.role;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].text, c.buttons[i].text) << c.role;
            EXPECT_EQ(actual[i].style, c.buttons[i].style) << c.buttons[i].text;
            EXPECT_EQ(actual[i].width, c.buttons[i].width) << c.buttons[i].text;
        }
    }
    // The two groups of the manager and administrator dashboards are labelled frames.
    EXPECT_EQ(ui->texts("TLabelframe", app->content_frame),
              (std::vector<std::string>{"Admin Verwaltung", "Eigene Verwaltung"}));
}

TEST_F(DashboardTest, TheManagerAreaLineShowsTheLabelTheKeyOrADash) {
    start_app();
    app->db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
                    {std::string("MK-1"), std::string("Werkstatt {Nord} [1]"), company});
    // The stored label holds braces and brackets, which are special in Tcl, and must appear
    // unchanged. A missing key and an empty key both show a dash, and a key with no stored row
    // shows the key itself.
    const struct {
        std::optional<std::string> key;
        std::string expected;
    } cases[] = {
        {std::nullopt, "Bereich: -"},
        {"", "Bereich: -"},
        {"MK-1", "Bereich: Werkstatt {Nord} [1]"},
        {"MK-OHNE", "Bereich: MK-OHNE"},
    };
    for (const auto& c : cases) {
        app->current_user = CurrentUser{1, "M", "manager", std::nullopt, c.key, "m"};
        app->show_manager_landing_page();
        EXPECT_TRUE(showing_label(c.expected)) << c.expected;
    }
}

// For each role, the own-absence button opens the entry screen. Passwort ändern opens exactly one
// toplevel with that title, which is destroyed so that no extra window stays behind. Abmelden
// clears current_user and returns to the sign-in button, and no message box may appear anywhere.
TEST_F(DashboardTest, TheSharedButtonsOfEveryDashboardReachTheirScreens) {
    const struct {
        std::string role, absence_button;
    } cases[] = {
        {"employee", "Abwesenheit melden"},
        {"manager", "Eigene Abwesenheit melden"},
        {"admin", "Eigene Abwesenheit"},
    };
    start_app();
    for (const auto& c : cases) {
        app->current_user = CurrentUser{1, "E", c.role, std::nullopt, std::nullopt, "e"};
        app->show_landing_page_for_role();
        ui->invoke(ui->get("TButton", c.absence_button));
        EXPECT_TRUE(showing_label("Abwesenheit erfassen")) << c.role;

        app->show_landing_page_for_role();
        ui->invoke(ui->get("TButton", "Passwort ändern"));
        const auto windows = ui->toplevels();
        ASSERT_EQ(windows.size(), 1u) << c.role;
        EXPECT_EQ(tk->call({"wm", "title", windows[0]}), "Passwort ändern");
        tk->destroy(windows[0]);

        ui->invoke(ui->get("TButton", "Abmelden"));
        EXPECT_FALSE(app->current_user.has_value()) << c.role;
        EXPECT_TRUE(ui->find("TButton", "ANMELDEN").has_value()) << c.role;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DashboardTest, RebuildingDashboardsLeaksNoCallbacks) {
    start_app();
    app->current_user = CurrentUser{1, "E", "admin", std::nullopt, std::nullopt, "e"};
    app->show_admin_landing_page();
    // The baseline is taken with one admin dashboard already built, so after sixty rebuilds across
    // the three roles the count must return to that level.
    const auto callbacks = tk->live_callbacks();
    for (int i = 0; i < 20; ++i) {
        app->show_employee_landing_page();
        app->show_manager_landing_page();
        app->show_admin_landing_page();
    }
    EXPECT_EQ(tk->live_callbacks(), callbacks);
}

TEST_F(DashboardTest, GoingRoundTheSignedOutScreensAndThePasswordDialogLeaksNothing) {
    start_app();
    app->show_main_screen();
    const auto callbacks = tk->live_callbacks();
    const auto variables = tk->live_variables();
    // Each round opens the forced and the voluntary password dialogs and destroys every toplevel
    // before the main screen returns. Equal counts then mean that neither the screens nor the
    // dialogs leave callbacks or variables behind.
    for (int i = 0; i < 10; ++i) {
        app->show_login();
        app->show_registration();
        app->current_user = CurrentUser{1, "E", "employee", std::nullopt, std::nullopt, "e"};
        app->show_change_password_force_dialog();
        app->user_change_password_dialog();
        for (const auto& window : ui->toplevels()) tk->destroy(window);
        app->show_main_screen();
    }
    EXPECT_EQ(tk->live_callbacks(), callbacks);
    EXPECT_EQ(tk->live_variables(), variables);
}

}  // namespace
}  // namespace merido::test
