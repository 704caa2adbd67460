// Every screen and dialog, built from every role that reaches it, sends at most three statements,
// and as many for a company of 60 people with absences and teams as for one of 3: no screen asks
// the database once per person.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "calendar_fixture.h"
#include "support/statement_counter.h"

namespace merido::test {
namespace {

// The small company size for the first build of each case; grow_to adds people on top of the three
// accounts, so this build sees p1 to p3.
constexpr int kFewPeople = 3;
// The large company size for the second build. A screen that sent one statement per person would
// send 57 more here than in the first build, so the equality check would catch it.
constexpr int kManyPeople = 60;
// This bound is checked only on the small build. The large build must then match the small one
// exactly, so it is bounded too.
constexpr int kMostStatements = 3;

// Declared ahead so that Step can take the fixture by reference. Each table lambda can then reach
// the public helpers below.
class ScreenStatementsTest;
using Step = std::function<void(ScreenStatementsTest&)>;

// One row of the parameter table. The preparation runs before counting starts, and the build runs
// while the statement counter is live.
struct ScreenCase {
    std::string name;
    std::string role;  // "employee", "manager" or "admin": who is signed in
    Step prepare;      // what leads to the screen; not counted (may be empty)
    Step build;        // opening the screen or dialog, counted up to its first drawn content
};

// gtest calls this to print a parameter in failure messages. Only the name is printed, since the
// std::function members have no readable form.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class ScreenStatementsTest : public CalendarTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The order matters here. The company, departments, key labels and teams must exist before the
    // accounts and before grow_to, whose team lookup needs teams of both areas.
    void SetUp() override {
        CalendarTest::SetUp();
        // This pins the year overview to 2025, the year in which every absence below is dated.
        app->current_year_overview = 2025;
        // Errors raised in background callbacks are collected here so that the test can fail on
        // them rather than lose them.
        tk->set_background_error_sink([this](const std::string& text) { errors.push_back(text); });
        add_company(company, std::string("Firma"), std::string("ADMIN-1"));
        for (const auto& [name, color] : {std::pair{"Technik", "#1abc9c"},
                                          {"Lager", "#e67e22"},
                                          {"Verwaltung", "#9b59b6"}})
            department(name, std::string(color));
        key_label("MK-N", std::string("Nord"));
        key_label("MK-S", std::string("Süd"));
        // MK-N gets two teams and MK-S gets one, so grow_to has a choice of team only in the Nord
        // area.
        team("MK-N", "Motor", std::string("#2ecc71"));
        team("MK-N", "Elektrik");
        team("MK-S", "Motor");
        // The map is keyed by role. sign_in_as looks it up with at(), so a case whose role is not
        // one of these three throws.
        accounts = {{"employee", account("erika", "employee", "MK-S")},
                    {"manager", account("chefin", "manager", "MK-N")},
                    {"admin", account("admin", "admin", "ADMIN-1")}};
        // The first build of every case runs with three generated people.
        grow_to(kFewPeople);
    }

    // An account that signs in with kPassword and remembers a filter for every filter box, so
    // that the calendar restores all of them.
    std::int64_t account(const std::string& username, const std::string& role,
                         const std::string& key) {
        // add_user returns the account's id. Each account also gets its own absence below, so the
        // calendar views have an entry of the signed-in user to draw.
        const auto id = add_user({.username = username,
                                  .role = role,
                                  .real_name = "Konto " + username,
                                  .department = std::string("Technik"),
                                  .manager_key = key});
        absence(id, "10.03.2025", "12.03.2025");
        // The settings are stored per username. The three filters match a department, a key label
        // and a team created in SetUp, so restoring them finds real values.
        app->config_manager->set_user_setting(username, "filter_dept", "Technik");
        app->config_manager->set_user_setting(username, "filter_group", "Nord");
        app->config_manager->set_user_setting(username, "filter_team", "Motor");
        return id;
    }

    // Adds people until the company has `count` besides the three accounts, each in a
    // department, an area and a team, with three absences in 2025.
    void grow_to(int count) {
        // The series runs from people + 1 to count, so only the missing people are added:
        // grow_to(60) after grow_to(3) inserts p4 to p60, and a count not above people inserts
        // nothing. For g = 4, the department is element 1 + 4 % 3 = 2, Lager, and the area is
        // element 1 + 4 % 2 = 1, MK-N. The team is the MK-N team whose id parity matches g, or
        // else the one with the lowest id.
        app->db_execute(
            "INSERT INTO users (username, real_name, role, department, manager_key, "
            "manager_department_id, company_key) "
            "SELECT 'p' || g, 'Person ' || g, 'employee', "
            "(ARRAY['Technik', 'Lager', 'Verwaltung'])[1 + g % 3], "
            "(ARRAY['MK-N', 'MK-S'])[1 + g % 2], "
            "(SELECT id FROM manager_departments t WHERE t.company_key = $1 "
            " AND t.manager_key = (ARRAY['MK-N', 'MK-S'])[1 + g % 2] "
            " ORDER BY (t.id % 2 = g % 2) DESC, t.id LIMIT 1), $1 "
            "FROM generate_series($2::integer, $3::integer) AS g",
            {company, std::int64_t{people + 1}, std::int64_t{count}});
        // NOT EXISTS skips people who already have absences, so a second grow_to leaves earlier
        // people with exactly three. Dates are offset by id % 20 days. For id 25 that is 5 days:
        // Urlaub runs from 06.03.2025 to 08.03.2025, Homeoffice is on 06.03.2025 only, and
        // Krankheit runs from 06.07.2025 to 10.07.2025. The calendar alternates with id parity.
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "SELECT u.id, to_char(s.first + u.id % 20, 'DD.MM.YYYY'), "
            "to_char(s.first + u.id % 20 + s.days, 'DD.MM.YYYY'), s.reason, "
            "(ARRAY['Büro', 'Werkstatt'])[1 + u.id % 2], $1 FROM users u CROSS JOIN "
            "(VALUES (date '2025-03-01', 2, 'Urlaub'), (date '2025-03-01', 0, 'Homeoffice'), "
            " (date '2025-07-01', 4, 'Krankheit')) AS s(first, days, reason) "
            "WHERE u.company_key = $1 AND u.username LIKE 'p%' "
            "AND NOT EXISTS (SELECT 1 FROM absences a WHERE a.user_id = u.id)",
            {company});
        // This is updated only after both inserts, because the next call's series starts at people
        // + 1.
        people = count;
    }

    // Signs in as the role's account with everything the sign-in screen would set.
    void sign_in_as(const std::string& role) {
        // The signed-in user is read back from the database, so current_user matches what the
        // screens will query.
        app->db_execute(
            "SELECT id, real_name, role, department, manager_key, username FROM users "
            "WHERE id = $1",
            {accounts.at(role)});
        const auto row = app->fetchone();
        app->current_user = CurrentUser{row->integer(0), (*row)[1], row->text(2),
                                        (*row)[3],       (*row)[4], row->text(5)};
        // This matches the filter_dept setting stored for every account.
        app->cal_filter_dept = "Technik";
    }

    // The statements one build sends, the preparation left out. The windows the case opened
    // are closed again, so that the next build of the same case starts from the same state.
    int statements_of_build(const ScreenCase& c) {
        // The case signs in again on every build, so that a preparation or build that changed
        // current_user does not carry over.
        sign_in_as(c.role);
        // The snapshot lets opened_windows tell this build's windows apart from those already
        // open.
        windows_before = ui->toplevels();
        // An empty Step must not be called, because calling an empty std::function throws.
        if (c.prepare) c.prepare(*this);
        // Events left by the preparation are handled here, before the counter exists, so their
        // statements are not counted.
        ui->pump();
        int count = 0;
        {
            // The block ends the counter's life before the windows are closed, so their
            // destruction is not counted. The pump inside the block counts whatever drawing the
            // build scheduled.
            StatementCounter counter(app->session().raw_connection());
            c.build(*this);
            ui->pump();
            count = counter.count();
        }
        // Destroying a dialog also destroys the windows it owns, which may still be in this list.
        // Checking exists first skips them.
        for (const auto& window : opened_windows())
            if (tk->exists(window)) tk->destroy(window);
        // Destroy handlers run here, so the next build starts without half-closed windows.
        ui->pump();
        return count;
    }

    std::vector<std::string> opened_windows() {
        std::vector<std::string> opened;
        for (const auto& window : ui->toplevels())
            if (std::find(windows_before.begin(), windows_before.end(), window) ==
                windows_before.end())
                opened.push_back(window);
        return opened;
    }

public:
    // What the steps of the table use.
    using CalendarTest::app;
    using CalendarTest::ui;

    // This finds the ttk button with the given text inside the given widget and invokes it. The
    // one-argument form searches the content frame.
    void press(const std::string& text, const std::string& within) {
        ui->invoke(ui->get("TButton", text, within));
    }
    void press(const std::string& text) { press(text, app->content_frame); }

    // The one top-level window the case's preparation opened.
    std::string newest_window() {
        // This throws instead of using ASSERT, since ASSERT cannot be used in a function that
        // returns a value. The exception still fails the test.
        const auto opened = opened_windows();
        if (opened.size() != 1) throw std::runtime_error("expected one window opened");
        return opened.front();
    }

    // Gives the focus to the first row of the table in the newest window, as a click does.
    void focus_first_row() {
        // at(0) throws if the newest window has no Treeview.
        const auto tree = ui->find_all("Treeview", newest_window()).at(0);
        const auto items = tk->call_list({tree, "children", ""});
        // ASSERT here returns only from this helper. The test itself goes on and then fails on the
        // missing edit dialog.
        ASSERT_FALSE(items.empty());
        // Setting the focused item gives the Bearbeiten buttons a row to act on.
        tk->call({tree, "focus", items.front()});
    }

    std::int64_t first_person() {
        // p1 exists from the first grow_to onward, so this lookup always finds a row.
        app->db_execute("SELECT id FROM users WHERE company_key = $1 AND username = 'p1'",
                        {company});
        return app->fetchone()->integer(0);
    }

    // The person a screen is opened for; found while preparing, so it is not counted.
    std::int64_t target = 0;

protected:
    // The snapshot taken by statements_of_build, which opened_windows compares against.
    std::vector<std::string> windows_before;
    std::map<std::string, std::int64_t> accounts;
    std::vector<std::string> errors;
    // The number of generated people so far, which tells grow_to where its next series starts.
    int people = 0;
};

const std::vector<std::string> kRoles{"employee", "manager", "admin"};

std::vector<ScreenCase> screen_cases() {
    using T = ScreenStatementsTest;
    // The fixed cases are listed first. The per-role cases below add ten for each role, 58 in all.
    std::vector<ScreenCase> cases{
        {"Welcome", "employee", {}, [](T& t) { t.app->show_main_screen(); }},
        {"SignInScreen", "employee", {}, [](T& t) { t.app->show_login(); }},
        {"Registration", "employee", {}, [](T& t) { t.app->show_registration(); }},
        {"ForcedPasswordChange", "employee", {},
         [](T& t) { t.app->show_change_password_force_dialog(); }},
        {"HomeOfficeSeriesDialog", "employee", [](T& t) { t.app->show_absence_form(); },
         [](T& t) { t.press("📅 Homeoffice-Serie / Mehrfachauswahl"); }},
        {"LegendOfficeMonth", "employee", [](T& t) { t.app->show_calendar("month", "Büro"); },
         [](T& t) { t.press("Legende"); }},
        {"LegendWorkshopYear", "employee",
         [](T& t) { t.app->show_calendar("year", "Werkstatt"); },
         [](T& t) { t.press("Legende"); }},
        {"LegendAllList", "employee", [](T& t) { t.app->show_calendar("list", "Alle"); },
         [](T& t) { t.press("Legende"); }},
        // Switches that redraw the calendar screen.
        {"OfficeMonthToYear", "employee", [](T& t) { t.app->show_calendar("month", "Büro"); },
         [](T& t) { t.press("Jahr-Ansicht"); }},
        {"WorkshopYearToMonth", "manager",
         [](T& t) { t.app->show_calendar("year", "Werkstatt"); },
         [](T& t) { t.press("Monat-Ansicht"); }},
        {"WorkshopNextMonth", "manager",
         [](T& t) { t.app->show_calendar("month", "Werkstatt"); },
         [](T& t) { t.press("Monat >"); }},
        {"OfficeNextYear", "employee", [](T& t) { t.app->show_calendar("year", "Büro"); },
         [](T& t) { t.press("▶"); }},
        {"ListMonthToYear", "admin",
         [](T& t) {
             // The scope is set before the calendar opens, so the list starts in month scope and
             // pressing Jahr switches it.
             t.app->list_view_scope = "month";
             t.app->show_calendar("list", "Alle");
         },
         [](T& t) { t.press("Jahr"); }},
        {"ListYearToMonth", "employee",
         [](T& t) {
             t.app->list_view_scope = "year";
             t.app->show_calendar("list", "Alle");
         },
         [](T& t) { t.press("Monat"); }},
        // The manager's screens.
        {"ManagerWeeklyOverview", "manager", {},
         [](T& t) { t.app->show_manager_absence_overview(); }},
        {"ManagerTeamMemberAbsences", "manager", [](T& t) { t.target = t.first_person(); },
         [](T& t) { t.app->show_manager_absence_for_user(t.target, "Person 1"); }},
        {"ManagerTeams", "manager", {}, [](T& t) { t.app->show_manager_team_management(); }},
        {"ManagerEmployeeCreation", "manager", {},
         [](T& t) { t.app->create_employee_dialog("."); }},
        // The administrator's windows and the dialogs they open.
        {"AdminUsers", "admin", {}, [](T& t) { t.app->show_admin_user_management(); }},
        {"AdminUserEdit", "admin",
         [](T& t) {
             // Only the opening of the edit dialog is counted. The user list and the focused row
             // are prepared beforehand.
             t.app->show_admin_user_management();
             t.focus_first_row();
         },
         [](T& t) { t.press("Bearbeiten", t.newest_window()); }},
        {"AdminEmployeeCreation", "admin", [](T& t) { t.app->show_admin_user_management(); },
         [](T& t) { t.press("Neuer Mitarbeiter", t.newest_window()); }},
        {"AdminAbsences", "admin", {}, [](T& t) { t.app->show_admin_absence_overview(); }},
        {"AdminAbsenceEdit", "admin",
         [](T& t) {
             t.app->show_admin_absence_overview();
             t.focus_first_row();
         },
         [](T& t) { t.press("Bearbeiten", t.newest_window()); }},
        {"AdminDepartments", "admin", {},
         [](T& t) { t.app->show_admin_departments_management_impl(); }},
        {"AdminDepartmentNew", "admin",
         [](T& t) { t.app->show_admin_departments_management_impl(); },
         [](T& t) { t.press("Neu", t.newest_window()); }},
        {"AdminDepartmentEdit", "admin",
         [](T& t) {
             t.app->show_admin_departments_management_impl();
             t.focus_first_row();
         },
         [](T& t) { t.press("Bearbeiten", t.newest_window()); }},
        {"AdminManagerKeys", "admin", {}, [](T& t) { t.app->show_admin_manager_keys(); }},
        {"AdminManagerKeyRename", "admin",
         [](T& t) {
             t.app->show_admin_manager_keys();
             t.focus_first_row();
         },
         [](T& t) { t.press("Bearbeiten", t.newest_window()); }},
    };
    // Screens every role reaches from its dashboard.
    for (const auto& role : kRoles) {
        // The role suffix keeps the case names unique across roles, as gtest requires for
        // parameter names.
        auto add = [&](const std::string& name, Step prepare, Step build) {
            cases.push_back({name + "_" + role, role, std::move(prepare), std::move(build)});
        };
        // The username comes from current_user, which sign_in_as sets before the preparation runs.
        // The count therefore covers the sign-in check and the dashboard it leads to.
        add("SignInToDashboard",
            [](T& t) {
                t.app->show_login();
                t.ui->type(t.app->username_entry, t.app->current_user->username);
                t.ui->type(t.app->password_entry, kPassword);
            },
            [](T& t) { t.press("Einloggen"); });
        add("Dashboard", {}, [](T& t) { t.app->show_landing_page_for_role(); });
        add("AbsenceEntry", {}, [](T& t) { t.app->show_absence_form(); });
        add("PasswordChangeDialog", {}, [](T& t) { t.app->user_change_password_dialog(); });
        // view and calendar point to string literals and are captured by value, so the lambdas
        // stay valid after the loops end.
        for (const char* view : {"month", "year"}) {
            for (const char* calendar : {"Büro", "Werkstatt"}) {
                add(std::string("Calendar_") + view + "_" +
                        (std::string(calendar) == "Büro" ? "Office" : "Workshop"),
                    {}, [view, calendar](T& t) { t.app->show_calendar(view, calendar); });
            }
        }
        for (const char* scope : {"month", "year"}) {
            add(std::string("Calendar_list_All_") + scope,
                [scope](T& t) { t.app->list_view_scope = scope; },
                [](T& t) { t.app->show_calendar("list", "Alle"); });
        }
    }
    return cases;
}

TEST_P(ScreenStatementsTest, BuildSendsAtMostThreeStatementsWhateverTheNumberOfPeople) {
    const auto& c = GetParam();
    const int few = statements_of_build(c);
    // The build was counted at three people first, because grow_to can only add people.
    grow_to(kManyPeople);
    // More teams as well, so that a statement per team would show too.
    for (int i = 0; i < 5; ++i) team("MK-N", "Zusatzteam " + std::to_string(i));
    const int many = statements_of_build(c);
    EXPECT_LE(few, kMostStatements);
    EXPECT_EQ(many, few) << "a statement per person or team";
    // gtest evaluates the streamed message only when the check fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenStatementsTest, ::testing::ValuesIn(screen_cases()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace merido::test
