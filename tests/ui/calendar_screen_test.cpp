// The calendar screen: its frame for each calendar, navigation, filters and their memory, and
// the refresh timer.
#include <gtest/gtest.h>

#include "calendar_fixture.h"
#include "support/statement_counter.h"

namespace merido::test {
namespace {

using CalendarScreenTest = CalendarTest;

// Each table row opens one view of one calendar in the same session and checks the filter labels,
// every button in creation order, the number of drop-downs and whether a sort box exists, so a
// layout change in any of the four screens fails only its own row.
TEST_F(CalendarScreenTest, EachWayOfOpeningBuildsItsRows) {
    become(person("Erika"));
    const struct {
        const char* view;
        const char* calendar;
        std::vector<std::string> labels;   // filter row labels, left to right
        // Compared as a whole vector, so an added, removed or reordered button fails the row.
        std::vector<std::string> buttons;  // every button of the screen, in creation order
        // True only for the list row, where one colon label, "| Ansicht:", heads the Monat and
        // Jahr buttons rather than a drop-down; the combobox count below subtracts it.
        bool sort_box;
    } cases[] = {
        {"month", "Büro", {"Abteilung:"},
         {"Zurück", "Legende", "Monat-Ansicht", "Jahr-Ansicht", "<< Jahr", "< Monat", "Jahr >>",
          "Monat >"},
         false},
        {"month", "Werkstatt", {"Bereich (Manager):", "Team:"},
         {"Zurück", "Legende", "Monat-Ansicht", "Jahr-Ansicht", "<< Jahr", "< Monat", "Jahr >>",
          "Monat >"},
         false},
        {"year", "Büro", {"Abteilung:"},
         {"Zurück", "Legende", "Monat-Ansicht", "Jahr-Ansicht", "◀", "▶"}, false},
        {"list", "Alle", {"Abteilung:", "Bereich (Manager):", "Team:", "Sortierung:", "| Ansicht:"},
         {"Monat", "Jahr", "Zurück", "Legende", "<< Jahr", "< Monat", "Jahr >>", "Monat >"}, true},
    };
    for (const auto& c : cases) {
        // Tags every failure inside the loop with the view and calendar, for example "year Büro".
        SCOPED_TRACE(std::string(c.view) + " " + c.calendar);
        app->show_calendar(c.view, c.calendar);
        // The calendar name follows a bar, two spaces and "Kalender: ", so the text must match
        // exactly, spaces included.
        EXPECT_TRUE(ui->find("TLabel", std::string("|  Kalender: ") + c.calendar));
        EXPECT_TRUE(ui->find("Checkbutton", "Nur Homeoffice anzeigen"));
        std::vector<std::string> labels;
        // Only labels ending in a colon count as filter labels; the title label "|  Kalender:
        // Büro" ends otherwise and is dropped.
        for (const auto& text : ui->texts("TLabel", app->content_frame)) {
            if (text.ends_with(":")) labels.push_back(text);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(ui->texts("TButton", app->content_frame), c.buttons);
        // Every filter label heads one drop-down except "| Ansicht:", so the list row with five
        // labels expects four boxes: department, group, team and sort.
        EXPECT_EQ(ui->find_all("TCombobox", app->content_frame).size(),
                  c.labels.size() - (c.sort_box ? 1 : 0));
        // The sort box path stays empty in every view except the list view.
        EXPECT_EQ(app->list_sort_combo.empty(), !c.sort_box);
        EXPECT_TRUE(tk->exists(app->calendar_grid));
        EXPECT_TRUE(tk->exists(app->grid_container));
    }
    // Checked after the loop, so this is the sort box of the list view built last; its first entry
    // is the one shown.
    EXPECT_EQ(values(app->list_sort_combo),
              (std::vector<std::string>{"Name (A-Z)", "Name (Z-A)", "Team/Abt. (A-Z)"}));
    EXPECT_EQ(shown(app->list_sort_combo), "Name (A-Z)");
    // Until the list view arrives, the grid area of the list view stays empty.
    EXPECT_TRUE(tk->children(app->grid_container).empty());
    // None of the four builds may raise a dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

// Each row sets the start month, rebuilds the screen, presses one navigation button and checks the
// title and the stored year and month; for example January 2025 with "< Monat" gives December
// 2024, so the month wraps to 12 and the year drops by one.
TEST_F(CalendarScreenTest, NavigationWrapsMonthsIntoYears) {
    become(person("Erika"));
    const struct {
        const char* view;
        int year, month;
        const char* button;
        const char* title;
        int new_year, new_month;
    } cases[] = {
        {"month", 2025, 1, "< Monat", "Dezember 2024", 2024, 12},
        {"month", 2025, 12, "Monat >", "Januar 2026", 2026, 1},
        {"month", 2025, 3, "<< Jahr", "März 2024", 2024, 3},
        {"month", 2025, 3, "Jahr >>", "März 2026", 2026, 3},
        {"year", 2025, 3, "◀", "2024", 2024, 3},
        {"year", 2025, 3, "▶", "2026", 2026, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set before show_calendar, so the screen is built from this month rather than from
        // whatever the previous row left.
        app->current_year = c.year;
        app->current_month = c.month;
        app->show_calendar(c.view, "Büro");
        // Looked up inside content_frame, so a button with the same text elsewhere cannot match.
        ui->invoke(ui->get("TButton", c.button, app->content_frame));
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(app->current_year, c.new_year);
        EXPECT_EQ(app->current_month, c.new_month);
    }
    // The loop's last row leaves the year at 2026; the list view in year scope shows that year and
    // offers the year arrows, so it reads the same current_year as the other views.
    app->list_view_scope = "year";
    app->show_calendar("list", "Alle");
    EXPECT_EQ(title(), "Jahresansicht 2026");
    EXPECT_TRUE(ui->find("TButton", "◀", app->content_frame));
}

// Starts in March 2025, steps two months to May and turns the home-office filter on, then checks
// that month and filter survive going back to the dashboard, opening another calendar, and
// show_main_screen followed by becoming Erika again.
TEST_F(CalendarScreenTest, MonthScopeAndSwitchSurviveLeavingAndSigningOut) {
    const auto erika = person("Erika");
    become(erika);
    app->show_calendar("month", "Büro");
    ui->invoke(ui->get("TButton", "Monat >", app->content_frame));
    ui->invoke(ui->get("TButton", "Monat >", app->content_frame));
    // Invoking the checkbutton toggles the filter from off to on.
    ui->invoke(ui->get("Checkbutton", "Nur Homeoffice anzeigen"));
    EXPECT_TRUE(app->filter_homeoffice_only);
    ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
    // The dashboard is recognised by its button for the other calendar.
    EXPECT_TRUE(ui->find("TButton", "Kalender (Werkstatt)"));
    app->show_calendar("month", "Werkstatt");
    EXPECT_EQ(title(), "Mai 2025");
    // The rebuilt checkbutton's Tcl variable holds "1", so the box shows the kept filter, not only
    // the flag.
    EXPECT_EQ(tk->get_var(app->homeoffice_var), "1");

    // Set before leaving, so the list view opens in year scope; its title then shows the kept year
    // 2025.
    app->list_view_scope = "year";
    app->show_main_screen();
    become(erika);
    app->show_calendar("list", "Alle");
    EXPECT_EQ(title(), "Jahresansicht 2025");
    EXPECT_TRUE(app->filter_homeoffice_only);
    // The "Monat" button switches the list to month scope, which shows the kept May rather than
    // the start month, while the sort box is back at its first entry.
    ui->invoke(ui->get("TButton", "Monat", app->content_frame));
    EXPECT_EQ(app->list_view_scope, "month");
    EXPECT_EQ(title(), "Mai 2025");
    EXPECT_EQ(shown(app->list_sort_combo), "Name (A-Z)");
}

// The view buttons rebuild the same calendar in the other view; the month view returns to March
// 2025 because the year view changes no month.
TEST_F(CalendarScreenTest, ViewButtonsRebuildTheSameCalendar) {
    become(person("Erika"));
    app->show_calendar("month", "Werkstatt");
    ui->invoke(ui->get("TButton", "Jahr-Ansicht", app->content_frame));
    EXPECT_EQ(app->current_view, "year");
    EXPECT_EQ(app->current_calendar, "Werkstatt");
    EXPECT_EQ(title(), "2025");
    ui->invoke(ui->get("TButton", "Monat-Ansicht", app->content_frame));
    EXPECT_EQ(app->current_view, "month");
    EXPECT_EQ(title(), "März 2025");
}

// One row per role; the guest gets the same dashboard button as the employee.
TEST_F(CalendarScreenTest, BackLeadsToTheDashboardOfTheRole) {
    const struct {
        const char* role;
        const char* button;
    } cases[] = {{"admin", "Mitarbeiter verwalten"}, {"manager", "Teams verwalten"},
                 {"employee", "Abwesenheit melden"}, {"guest", "Abwesenheit melden"}};
    for (const auto& c : cases) {
        // The same person name is reused for every role; only the role changes.
        become(person("P"), c.role);
        app->show_calendar("month", "Büro");
        ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
        // Back removes the calendar grid, so no stale grid remains behind the dashboard.
        EXPECT_FALSE(tk->exists(app->calendar_grid));
        EXPECT_TRUE(ui->find("TButton", c.button, app->content_frame)) << c.role;
    }
}

// The odd department name mixes quotes, brackets, braces, a dollar sign, a semicolon, a backslash
// and an emoji, so any quoting slip between setting, box value and filter would change it.
TEST_F(CalendarScreenTest, DepartmentsAreRestoredByNameWithoutTouchingTheFile) {
    department("vertrieb");
    department("Buchhaltung");
    department("Lager \"[exit]\" {$x}; \\ 🏠");
    become(person("Erika"));
    app->config_manager->set_user_setting(app->current_user->username, "filter_dept",
                                          "Lager \"[exit]\" {$x}; \\ 🏠");
    app->show_calendar("month", "Büro");
    // "Alle Abteilungen" comes first, then the departments in order.
    EXPECT_EQ(values(app->dept_combo),
              (std::vector<std::string>{"Alle Abteilungen", "Buchhaltung",
                                        "Lager \"[exit]\" {$x}; \\ 🏠", "vertrieb"}));
    EXPECT_EQ(shown(app->dept_combo), "Lager \"[exit]\" {$x}; \\ 🏠");
    EXPECT_EQ(app->cal_filter_dept, "Lager \"[exit]\" {$x}; \\ 🏠");

    // A remembered department that no longer exists: the box and the filter fall back to "Alle
    // Abteilungen".
    app->config_manager->set_user_setting(app->current_user->username, "filter_dept", "Gelöscht");
    // Taken after the setting is written, so any change in the time can only come from
    // show_calendar.
    const auto before = std::filesystem::last_write_time(app->config_manager->config_file());
    app->show_calendar("month", "Büro");
    EXPECT_EQ(shown(app->dept_combo), "Alle Abteilungen");
    EXPECT_EQ(app->cal_filter_dept, "Alle Abteilungen");
    // The fallback keeps the stored "Gelöscht" and leaves the file's write time as it was, so
    // showing the screen writes nothing.
    EXPECT_EQ(remembered("filter_dept"), "Gelöscht");
    EXPECT_EQ(std::filesystem::last_write_time(app->config_manager->config_file()), before);

    // A choice in the box sets the filter and is stored at once.
    choose(app->dept_combo, "Buchhaltung");
    EXPECT_EQ(app->cal_filter_dept, "Buchhaltung");
    EXPECT_EQ(remembered("filter_dept"), "Buchhaltung");
    EXPECT_TRUE(dialogs.shown.empty());
}

// The group box offers the manager keys that people carry, by label where one exists and by key
// otherwise: MK-N shows as "Nord", MK-S has no label and MK-NULL a null label so both show as
// keys, MK-UNUSED has no person, E1's empty key adds nothing, and the company's administrator key
// ADMIN-1 is left out although the admin person carries it.
TEST_F(CalendarScreenTest, GroupsAreOfferedByLabelWithoutTheAdministratorKey) {
    add_company(company, std::string("Firma"), std::string("ADMIN-1"));
    key_label("MK-N", std::string("Nord"));
    key_label("MK-UNUSED", std::string("Leer"));
    key_label("MK-NULL", db::Null{});
    person("Admin", db::Null{}, std::string("ADMIN-1"), db::Null{}, "admin");
    person("N1", db::Null{}, std::string("MK-N"));
    person("N2", db::Null{}, std::string("MK-N"));
    person("S1", db::Null{}, std::string("MK-S"));
    person("X1", db::Null{}, std::string("MK-NULL"));
    person("E1", db::Null{}, std::string(""));
    become(person("Erika"));
    app->show_calendar("month", "Werkstatt");
    auto entries = values(app->group_combo);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "Alle Gruppen");
    // Only the first entry's place is fixed; sorting the rest makes the comparison independent of
    // their order.
    std::sort(entries.begin() + 1, entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Alle Gruppen", "MK-NULL", "MK-S", "Nord"}));
    // group_label_to_key turns the shown text back into a key; "Alle Gruppen" maps to no key,
    // meaning no group filter.
    EXPECT_EQ(app->group_label_to_key.at("Nord"), "MK-N");
    EXPECT_EQ(app->group_label_to_key.at("MK-S"), "MK-S");
    EXPECT_FALSE(app->group_label_to_key.at("Alle Gruppen").has_value());
    EXPECT_EQ(shown(app->group_combo), "Alle Gruppen");
    EXPECT_EQ(shown(app->team_combo), "Alle Teams");
}

// The group is restored by label and the team by name within that group: MK-S also has a "Motor",
// yet the list offers only MK-N's teams and the filter gets the MK-N team's id.
TEST_F(CalendarScreenTest, GroupAndTeamAreRestoredAndFallBackSilently) {
    key_label("MK-N", std::string("Nord"));
    const auto motor = team("MK-N", "Motor");
    team("MK-N", "Elektrik");
    team("MK-S", "Motor");
    person("N1", db::Null{}, std::string("MK-N"), motor);
    become(person("Erika"));
    const auto user = app->current_user->username;
    app->config_manager->set_user_setting(user, "filter_group", "Nord");
    app->config_manager->set_user_setting(user, "filter_team", "Motor");
    app->show_calendar("month", "Werkstatt");
    EXPECT_EQ(shown(app->group_combo), "Nord");
    EXPECT_EQ(app->cal_filter_manager_key, "MK-N");
    EXPECT_EQ(values(app->team_combo),
              (std::vector<std::string>{"Alle Teams", "Elektrik", "Motor"}));
    EXPECT_EQ(shown(app->team_combo), "Motor");
    EXPECT_EQ(app->cal_filter_team_id, motor);

    // A team that is gone: the box keeps the remembered name, but no team filter applies.
    app->config_manager->set_user_setting(user, "filter_team", "Lackierung");
    // An unknown team name stays shown in the box while the team filter stays unset.
    app->show_calendar("month", "Werkstatt");
    EXPECT_EQ(shown(app->team_combo), "Lackierung");
    EXPECT_FALSE(app->cal_filter_team_id.has_value());

    // The label changed: the group is remembered by label, so it falls back.
    app->db_execute("UPDATE manager_keys SET label = 'Nordost' WHERE key = 'MK-N' AND "
                    "company_key = $1",
                    {company});
    app->config_manager->set_user_setting(user, "filter_team", "Motor");
    app->show_calendar("month", "Werkstatt");
    EXPECT_EQ(shown(app->group_combo), "Alle Gruppen");
    EXPECT_FALSE(app->cal_filter_manager_key.has_value());
    EXPECT_EQ(values(app->team_combo), std::vector<std::string>{"Alle Teams"});
    EXPECT_FALSE(app->cal_filter_team_id.has_value());
    // The fallback leaves the stored label "Nord" untouched.
    EXPECT_EQ(remembered("filter_group"), "Nord");
    // No fallback raises a dialog.
    EXPECT_TRUE(dialogs.shown.empty());
}

// Both groups have a team called "Motor", so the team id shows which group the name was resolved
// in.
TEST_F(CalendarScreenTest, ChangingTheGroupResetsTheTeamAndRemembersBoth) {
    key_label("MK-N", std::string("Nord"));
    key_label("MK-S", std::string("Süd"));
    const auto north_motor = team("MK-N", "Motor");
    const auto south_motor = team("MK-S", "Motor");
    person("N1", db::Null{}, std::string("MK-N"), north_motor);
    person("S1", db::Null{}, std::string("MK-S"), south_motor);
    department("Vertrieb");
    become(person("Erika"));
    // The list view of "Alle" has department, group and team boxes together.
    app->show_calendar("list", "Alle");
    choose(app->dept_combo, "Vertrieb");
    choose(app->group_combo, "Nord");
    choose(app->team_combo, "Motor");
    EXPECT_EQ(app->cal_filter_team_id, north_motor);
    EXPECT_EQ(remembered("filter_team"), "Motor");

    // Overwritten so the check below proves that the group change stored the department box again.
    app->config_manager->set_user_setting(app->current_user->username, "filter_dept", "x");
    // Switching to Süd resets the team box to "Alle Teams", clears the team filter and stores
    // group, team and department.
    choose(app->group_combo, "Süd");
    EXPECT_EQ(app->cal_filter_manager_key, "MK-S");
    EXPECT_EQ(shown(app->team_combo), "Alle Teams");
    EXPECT_FALSE(app->cal_filter_team_id.has_value());
    EXPECT_EQ(remembered("filter_group"), "Süd");
    EXPECT_EQ(remembered("filter_team"), "Alle Teams");
    // In "Alle" any change also remembers the department box.
    EXPECT_EQ(remembered("filter_dept"), "Vertrieb");
    EXPECT_EQ(values(app->team_combo), (std::vector<std::string>{"Alle Teams", "Motor"}));

    // The same name "Motor" now resolves to the Süd team's id.
    choose(app->team_combo, "Motor");
    EXPECT_EQ(app->cal_filter_team_id, south_motor);
    choose(app->team_combo, "Alle Teams");
    EXPECT_FALSE(app->cal_filter_team_id.has_value());
    // "Alle Gruppen" clears the key and leaves only "Alle Teams" in the team list.
    choose(app->group_combo, "Alle Gruppen");
    EXPECT_FALSE(app->cal_filter_manager_key.has_value());
    EXPECT_EQ(values(app->team_combo), std::vector<std::string>{"Alle Teams"});
}

// The odd name starts with "Lager", so each choice must match whole names: choosing "Lager" keeps
// only Plain, not the person in the longer-named department.
TEST_F(CalendarScreenTest, FiltersNarrowTheGridExactly) {
    const std::string odd = "Lager \"[exit]\" {$x}; \\ 🏠";
    department(odd);
    department("Lager");
    absence(person("Quote [x]", odd), "03.03.2025", "03.03.2025");
    absence(person("Plain", std::string("Lager")), "03.03.2025", "03.03.2025");
    become(person("Erika"));
    app->show_calendar("month", "Büro");
    // Both people are absent on 3 March 2025; with no department chosen both appear.
    EXPECT_EQ(names(3), (std::vector<std::string>{"Quote [x]", "Plain"}));
    choose(app->dept_combo, odd);
    EXPECT_EQ(names(3), std::vector<std::string>{"Quote [x]"});
    choose(app->dept_combo, "Lager");
    EXPECT_EQ(names(3), std::vector<std::string>{"Plain"});
}

// Calling start_auto_refresh runs one tick directly; a rebuilt grid shows up as a new child widget
// path in the grid area.
TEST_F(CalendarScreenTest, RefreshRunsOnlyWhileSignedInOnTheCalendar) {
    const auto erika = person("Erika");
    become(erika);
    app->show_calendar("month", "Büro");
    auto grid_child = [this] { return tk->children(app->grid_container).at(0); };
    auto before = grid_child();
    app->start_auto_refresh();
    EXPECT_NE(grid_child(), before);

    // Signed out while the calendar is still showing: the tick does nothing.
    app->current_user.reset();
    before = grid_child();
    app->start_auto_refresh();
    EXPECT_EQ(grid_child(), before);

    // Another screen: the calendar area is gone, nothing is queried.
    become(erika);
    app->show_landing_page_for_role();
    // Counts statements on the raw connection from here on; zero proves the tick sent no query
    // once the calendar area is gone.
    StatementCounter counter(app->session().raw_connection());
    app->start_auto_refresh();
    EXPECT_EQ(counter.count(), 0);
}

// A statement error during a refresh is reported once to the background error sink, raises no
// dialog, and still re-arms the timer so the next tick can succeed.
TEST_F(CalendarScreenTest, AFailedRefreshIsReportedAndTheNextTickTriesAgain) {
    const auto erika = person("Erika");
    absence(erika, "03.03.2025", "03.03.2025");
    become(erika);
    app->show_calendar("month", "Büro");
    std::vector<std::string> reported;
    tk->set_background_error_sink([&](const std::string& text) { reported.push_back(text); });
    // The tables vanish from this connection's view: a statement error, not a lost connection.
    app->db_execute("SET search_path TO pg_catalog");
    // Timers pending before the tick; one more afterwards proves the tick re-armed despite the
    // error.
    const auto pending = tk->call_list({"after", "info"}).size();
    app->start_auto_refresh();
    ASSERT_EQ(reported.size(), 1u);
    // The report names the absences table.
    EXPECT_NE(reported[0].find("absences"), std::string::npos) << reported[0];
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(tk->call_list({"after", "info"}).size(), pending + 1);
    // The grid area keeps what was built before the statement: the headings.
    EXPECT_EQ(tk->children(tk->children(app->grid_container).at(0)).size(), 7u);

    // Once the tables are visible again the next tick succeeds without a new report and shows
    // Erika on the 3rd.
    app->db_execute("RESET search_path");
    app->start_auto_refresh();
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(names(3), std::vector<std::string>{"Erika"});
}

// fire_tick runs exactly one tick: it asserts a single armed timer, cancels it and runs its
// script, so a tick that fails to re-arm or arms twice fails the next call.
TEST_F(CalendarScreenTest, RefreshingAYearGridLeaksNoCommandsOrVariables) {
    const auto erika = person("Erika");
    absence(erika, "03.03.2025", "20.03.2025", "Homeoffice");
    become(erika);
    app->show_calendar("year", "Büro");
    // Fires the one armed refresh tick now instead of in 30 seconds.
    auto fire_tick = [this] {
        const auto pending = tk->call_list({"after", "info"});
        ASSERT_EQ(pending.size(), 1u);
        const auto script = tk->call_list({"after", "info", pending[0]}).at(0);
        tk->call({"after", "cancel", pending[0]});
        tk->call({script});
    };
    // One tick before the snapshot, so anything created once by the first refresh is not counted
    // as a leak.
    fire_tick();
    const auto commands = tk->live_callbacks();
    const auto variables = tk->live_variables();
    const auto tcl_commands = tk->call_list({"info", "commands"}).size();
    const auto tcl_variables = tk->call_list({"info", "globals"}).size();
    const auto widgets = ui->widgets().size();
    // A leak of one command, variable or widget per tick shows after a few hundred ticks as
    // surely as after thousands; bench/calendar_grids runs 1,000 for the memory.
    for (int tick = 0; tick < 250; ++tick) fire_tick();
    // Callbacks, variables, Tcl commands, globals and widgets must all be back at the snapshot
    // counts after 250 ticks.
    EXPECT_EQ(tk->live_callbacks(), commands);
    EXPECT_EQ(tk->live_variables(), variables);
    EXPECT_EQ(tk->call_list({"info", "commands"}).size(), tcl_commands);
    EXPECT_EQ(tk->call_list({"info", "globals"}).size(), tcl_variables);
    EXPECT_EQ(ui->widgets().size(), widgets);
}

}  // namespace
}  // namespace merido::test
