// The own absence entry screen: form, saving, the list, deleting and sorting.
#include <gtest/gtest.h>

#include <chrono>

#include "absence_test_helpers.h"
#include "core/dates.h"
#include "core/table_sort.h"

namespace merido::test {
namespace {

class AbsenceFormTest : public AbsenceTest {
protected:
    // Returns the id of the signed-in user; the pump lets the screen finish building before the
    // test looks at it.
    std::int64_t open_as(const std::string& role) {
        start_app();
        const auto id = sign_in_as(role);
        app->show_absence_form();
        ui->pump();
        return id;
    }
    std::vector<std::vector<std::string>> listed() { return ui->table_rows(app->my_abs_tree); }
    // Writes both date fields, then presses the form's "Speichern" button, searched only below
    // content_frame.
    void save(const std::string& start, const std::string& end) {
        ui->type(app->s_e, start);
        ui->type(app->e_e, end);
        ui->invoke(ui->get("TButton", "Speichern", app->content_frame));
    }
    void click_heading(const std::string& column) {
        // Runs the heading's -command script at global level, as a click on the heading would; a
        // heading with no command fails the test.
        const auto script = tk->call({app->my_abs_tree, "heading", column, "-command"});
        ASSERT_FALSE(script.empty());
        tk->call_obj({"uplevel", "#0", script});
    }
    void select(const std::vector<std::size_t>& rows) {
        // Row indexes count in the current display order; items.at throws for an index past the
        // last row.
        const auto items = tk->call_list({app->my_abs_tree, "children", ""});
        std::vector<std::string> chosen;
        for (auto r : rows) chosen.push_back(items.at(r));
        // The item ids go into one Tcl list object, so "selection set" receives them as a single
        // list argument.
        tk::Obj list(Tcl_NewListObj(0, nullptr));
        for (const auto& item : chosen)
            Tcl_ListObjAppendElement(nullptr, list.get(), tk::to_tcl(item).get());
        tk->call({app->my_abs_tree, "selection", "set", list});
    }
};

TEST_F(AbsenceFormTest, EmployeeSeesNoTargetCalendarAndSavesToBuero) {
    const auto id = open_as("employee");
    EXPECT_TRUE(ui->find("TLabel", "Abwesenheit erfassen", app->content_frame).has_value());
    EXPECT_FALSE(ui->find("TLabel", "Ziel-Kalender:", app->content_frame).has_value());
    // An employee's form has only the reason box; the target calendar still defaults to "Büro"
    // through cal_var.
    EXPECT_EQ(ui->find_all("TCombobox", app->content_frame).size(), 1u);
    EXPECT_EQ(tk->call({app->r_c, "get"}), "Urlaub");
    EXPECT_EQ(tk->call_list({app->r_c, "cget", "-values"}), app->REASONS);
    EXPECT_EQ(tk->get_var(app->cal_var), "Büro");
    std::vector<std::string> headings;
    for (const auto* column : {"start", "end", "reason", "cal"})
        headings.push_back(tk->call({app->my_abs_tree, "heading", column, "-text"}));
    EXPECT_EQ(headings, (std::vector<std::string>{"Von", "Bis", "Grund", "Kalender"}));

    // Index 1 of REASONS is "Krankheit", which is what the stored row must show.
    tk->call({app->r_c, "current", 1});
    save("03.03.2025", "07.03.2025");
    EXPECT_EQ(stored(id), (std::vector<std::vector<std::string>>{
                              {"03.03.2025", "07.03.2025", "Krankheit", "Büro", company}}));
}

TEST_F(AbsenceFormTest, ManagersAndAdminsChooseTheTargetCalendar) {
    for (const auto* role : {"manager", "admin"}) {
        SCOPED_TRACE(role);
        // The first pass has no app yet; later passes drop it and start over with a fresh company
        // and environment, so the second role does not see the first one's row.
        if (app) {
            app.reset();
            company = unique_company_key("ui");
            env = default_env();
        }
        const auto id = open_as(role);
        ASSERT_TRUE(ui->find("TLabel", "Ziel-Kalender:", app->content_frame).has_value());
        const auto boxes = ui->find_all("TCombobox", app->content_frame);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(tk->call_list({boxes[1], "cget", "-values"}),
                  (std::vector<std::string>{"Büro", "Werkstatt"}));
        EXPECT_EQ(tk->call({boxes[1], "get"}), "Büro");
        tk->call({boxes[1], "set", "Werkstatt"});
        save("1.4.2025", "2.4.2025");
        EXPECT_EQ(stored(id), (std::vector<std::vector<std::string>>{
                                  {"1.4.2025", "2.4.2025", "Urlaub", "Werkstatt", company}}));
        // A new screen starts at "Büro" again.
        app->show_absence_form();
        EXPECT_EQ(tk->get_var(app->cal_var), "Büro");
    }
}

TEST_F(AbsenceFormTest, SavingStoresTheTextsAsTypedAndResetsFieldsAndPicker) {
    const auto id = open_as("employee");
    insert_absence(id, "01.06.2025", "02.06.2025");
    insert_absence(id, "01.01.2025", "02.01.2025");
    app->load_my_absences();
    app->interactive_view_year = 2025;
    app->interactive_view_month = 3;
    app->render_interactive_calendar();
    // Clicking cells 4 and 6 sets a picker range; the typed 5.3.2025 must win over it.
    click(day_cell(app->interactive_grid, 4));
    click(day_cell(app->interactive_grid, 6));
    // Typing over the picker's dates: the fields are what gets saved.
    save("5.3.2025", "5.3.2025");
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "info");
    EXPECT_EQ(dialogs.shown.back().title, "Erfolg");
    EXPECT_EQ(dialogs.shown.back().text, "Abwesenheit eingetragen");
    EXPECT_EQ(stored(id).back(),
              (std::vector<std::string>{"5.3.2025", "5.3.2025", "Urlaub", "Büro", company}));
    EXPECT_EQ(ui->entry_value(app->s_e), "");
    EXPECT_EQ(ui->entry_value(app->e_e), "");
    EXPECT_FALSE(app->interactive_start_date.has_value());
    EXPECT_FALSE(app->interactive_end_date.has_value());
    // After saving, the picker loses its range but stays on March, and no day cell keeps a
    // highlight.
    EXPECT_EQ(app->interactive_view_month, 3u);
    for (const auto& cell : ui->find_all("Label", app->interactive_grid))
        EXPECT_EQ(background(cell), "white");
    // Listed where its start date puts it, newest first.
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"01.06.2025", "5.3.2025", "01.01.2025"}));
}

TEST_F(AbsenceFormTest, UnreadableDatesSaveNothingAndKeepTheFieldText) {
    const auto id = open_as("employee");
    // Each case is unreadable: an empty field, 31 February, 29 February of the non-leap 2023, a
    // two-digit year, ISO order, a trailing space, and a bracketed Tcl command that must be parsed
    // as text rather than run.
    const std::pair<const char*, const char*> cases[] = {
        {"", "05.03.2025"},
        {"05.03.2025", ""},
        {"31.02.2025", "31.03.2025"},
        {"29.02.2023", "01.03.2023"},
        {"05.03.25", "06.03.25"},
        {"2025-03-05", "2025-03-06"},
        {"05.03.2025 ", "06.03.2025"},
        {"05.03.2025", "[exit 3]"},
    };
    for (const auto& [start, end] : cases) {
        dialogs.clear();
        save(start, end);
        // The dialogs were cleared just before, so exactly one error per case is expected.
        ASSERT_EQ(dialogs.shown.size(), 1u) << start << " / " << end;
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        // rfind with position 0 only matches at the start, so this checks a prefix.
        EXPECT_EQ(dialogs.shown[0].text.rfind("Ungültige Eingabe oder DB-Fehler: ", 0), 0u)
            << dialogs.shown[0].text;
        EXPECT_EQ(ui->entry_value(app->s_e), start);
        EXPECT_EQ(ui->entry_value(app->e_e), end);
    }
    EXPECT_TRUE(stored(id).empty());
}

TEST_F(AbsenceFormTest, ARefusedInsertIsReportedAndKeepsFieldsAndPicker) {
    const auto id = open_as("employee");
    app->interactive_view_year = 2025;
    app->interactive_view_month = 3;
    app->render_interactive_calendar();
    click(day_cell(app->interactive_grid, 5));
    click(day_cell(app->interactive_grid, 7));
    {
        // The refusal is active only inside this block; the save must report its "Tag abgelehnt"
        // text and store nothing.
        const RefusedStart refused(company, "05.03.2025");
        ui->invoke(ui->get("TButton", "Speichern", app->content_frame));
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    EXPECT_EQ(dialogs.shown[0].text.rfind("Ungültige Eingabe oder DB-Fehler: ", 0), 0u);
    EXPECT_NE(dialogs.shown[0].text.find("Tag abgelehnt"), std::string::npos);
    EXPECT_TRUE(stored(id).empty());
    EXPECT_EQ(ui->entry_value(app->s_e), "05.03.2025");
    EXPECT_EQ(ui->entry_value(app->e_e), "07.03.2025");
    // A refused insert keeps the picker dates that clicking days 5 and 7 wrote into the fields,
    // and keeps the picker's end date.
    EXPECT_TRUE(app->interactive_end_date.has_value());
}

// 06.03 to 05.03 gets its own message, while a start equal to the end is saved as one entry.
TEST_F(AbsenceFormTest, StartAfterEndIsRefusedAndTheSameDayIsOneDay) {
    const auto id = open_as("employee");
    save("06.03.2025", "05.03.2025");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    EXPECT_EQ(dialogs.shown[0].text, "Startdatum muss vor oder am Enddatum liegen.");
    EXPECT_TRUE(stored(id).empty());
    save("05.03.2025", "05.03.2025");
    EXPECT_EQ(stored(id).size(), 1u);
}

TEST_F(AbsenceFormTest, ListShowsOnlyOwnAbsencesNewestFirstWithHiddenId) {
    const auto id = open_as("employee");
    // A second user of the same company; that user's absence on 01.05.2025 must not reach this
    // list.
    app->db_execute(
        "INSERT INTO users (username, role, company_key) VALUES ('other', 'employee', $1) "
        "RETURNING id",
        {company});
    const auto other = app->fetchone()->integer(0);
    insert_absence(id, "15.03.2025", "16.03.2025", "Fortbildung", "Werkstatt");
    insert_absence(id, "2.1.2026", "3.1.2026");
    insert_absence(other, "01.05.2025", "01.05.2025");
    insert_absence(id, "01.12.2024", "01.12.2024");
    app->load_my_absences();
    const auto rows = listed();
    ASSERT_EQ(rows.size(), 3u);
    // The order follows the dates rather than the text: 2.1.2026 comes first although "2" sorts
    // after "1" as a character.
    EXPECT_EQ(texts_of(rows, 1),
              (std::vector<std::string>{"2.1.2026", "15.03.2025", "01.12.2024"}));
    // The row's first value is the hidden id, whose value is unknown, so it is compared with
    // itself.
    EXPECT_EQ(rows[1], (std::vector<std::string>{rows[1][0], "15.03.2025", "16.03.2025",
                                                 "Fortbildung", "Werkstatt"}));
    // The id column is kept out of sight: zero width, no stretch, and absent from displaycolumns.
    EXPECT_EQ(tk->call({app->my_abs_tree, "column", "id", "-width"}), "0");
    EXPECT_EQ(tk->call({app->my_abs_tree, "column", "id", "-stretch"}), "0");
    EXPECT_EQ(tk->call({app->my_abs_tree, "cget", "-displaycolumns"}), "start end reason cal");
}

TEST_F(AbsenceFormTest, DeleteAsksWithThePluralAndRemovesOnlyTheSelectedRows) {
    const auto id = open_as("employee");
    insert_absence(id, "03.03.2025", "03.03.2025");
    insert_absence(id, "02.03.2025", "02.03.2025");
    insert_absence(id, "01.03.2025", "01.03.2025");
    app->load_my_absences();
    const auto remove = ui->get("TButton", "Markierte löschen", app->content_frame);

    // With nothing selected, deleting neither asks nor removes anything.
    ui->invoke(remove);
    EXPECT_TRUE(dialogs.shown.empty());

    select({1});
    // Answering no keeps all three rows; the question uses "Einträge" even for one row.
    dialogs.yes_no_answers = {false};
    ui->invoke(remove);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "yesno");
    EXPECT_EQ(dialogs.shown[0].title, "Löschen");
    EXPECT_EQ(dialogs.shown[0].text, "1 Einträge wirklich löschen?");
    EXPECT_EQ(stored(id).size(), 3u);

    // Rows 0 and 2 in newest-first order are 03.03 and 01.03, so only 02.03.2025 may remain in
    // both the database and the list.
    select({0, 2});
    dialogs.yes_no_answers = {true};
    ui->invoke(remove);
    EXPECT_EQ(dialogs.shown.back().text, "2 Einträge wirklich löschen?");
    EXPECT_EQ(texts_of(stored(id), 0), (std::vector<std::string>{"02.03.2025"}));
    EXPECT_EQ(texts_of(listed(), 1), (std::vector<std::string>{"02.03.2025"}));
}

TEST_F(AbsenceFormTest, HeadingsSortByDateOrTextAndRememberTheDirection) {
    const auto id = open_as("employee");
    insert_absence(id, "10.02.2025", "28.02.2025", "Urlaub", "Werkstatt");
    insert_absence(id, "2.1.2026", "02.01.2026", "Krankheit", "Büro");
    insert_absence(id, "01.03.2025", "01.03.2025", "Dienstreise", "Büro");
    app->load_my_absences();
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"2.1.2026", "01.03.2025", "10.02.2025"}));

    // Ascending by date gives 10.02.2025, 01.03.2025, 2.1.2026; a plain text sort would have put
    // 01.03.2025 first.
    click_heading("start");
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"10.02.2025", "01.03.2025", "2.1.2026"}));
    click_heading("start");
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"2.1.2026", "01.03.2025", "10.02.2025"}));

    click_heading("reason");
    EXPECT_EQ(texts_of(listed(), 3),
              (std::vector<std::string>{"Dienstreise", "Krankheit", "Urlaub"}));
    // Equal texts keep the load order, newest start first.
    click_heading("cal");
    // The two "Büro" rows keep their load order and "Werkstatt" goes last.
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"2.1.2026", "01.03.2025", "10.02.2025"}));
    click_heading("cal");
    // The descending sort reverses the whole list, so the equal "Büro" rows also swap places.
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"10.02.2025", "01.03.2025", "2.1.2026"}));

    // Reloading brings back newest first but keeps each heading's next direction: "Grund" was
    // clicked once, so it now sorts descending.
    app->load_my_absences();
    EXPECT_EQ(texts_of(listed(), 1),
              (std::vector<std::string>{"2.1.2026", "01.03.2025", "10.02.2025"}));
    click_heading("reason");
    EXPECT_EQ(texts_of(listed(), 3),
              (std::vector<std::string>{"Urlaub", "Krankheit", "Dienstreise"}));
}

// Later screens sort their own tables with the same operation.
TEST_F(AbsenceFormTest, SortingAnyTableGivesItsHeadingTheOppositeDirection) {
    start_app();
    const auto tree =
        tk->create("ttk::treeview", app->content_frame, {"-columns", "name", "-show", "headings"});
    // Mixed case shows the comparison: ascending gives "B", "C", "a", "b", so every uppercase
    // letter comes before every lowercase one.
    const char* names[] = {"b", "C", "a", "B"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        tk->call(
            {tree, "insert", "", "end", "-id", core::load_order_row_id(i), "-values", names[i]});
    auto column = [&] {
        std::vector<std::string> texts;
        for (const auto& row : ui->table_rows(tree)) texts.push_back(row.at(0));
        return texts;
    };
    // After an ascending sort the heading's command sorts descending, and the next click sorts
    // ascending again.
    app->sort_treeview_column(tree, "name", false);
    EXPECT_EQ(column(), (std::vector<std::string>{"B", "C", "a", "b"}));
    tk->call_obj({"uplevel", "#0", tk->call({tree, "heading", "name", "-command"})});
    EXPECT_EQ(column(), (std::vector<std::string>{"b", "a", "C", "B"}));
    tk->call_obj({"uplevel", "#0", tk->call({tree, "heading", "name", "-command"})});
    EXPECT_EQ(column(), (std::vector<std::string>{"B", "C", "a", "b"}));
}

// A role without a dashboard of its own, "praktikant" here, lands on the employee greeting.
TEST_F(AbsenceFormTest, BackButtonShowsTheDashboardOfTheRole) {
    const std::pair<const char*, const char*> cases[] = {
        {"employee", "Hallo, Erika Muster"},
        {"manager", "Manager Dashboard"},
        {"admin", "Admin Dashboard"},
        {"praktikant", "Hallo, Erika Muster"},
    };
    start_app();
    for (const auto& [role, heading] : cases) {
        // One app serves every case; each sign-in uses its own user name.
        sign_in_as(role, std::string("u_") + role);
        app->show_absence_form();
        ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
        EXPECT_TRUE(ui->find("TLabel", heading, app->content_frame).has_value()) << role;
    }
}

TEST_F(AbsenceFormTest, FiveHundredEntriesAreListedWithOneStatement) {
    const auto id = open_as("employee");
    app->db_execute(
        "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
        "SELECT $1::integer, to_char(d, 'DD.MM.YYYY'), to_char(d, 'DD.MM.YYYY'), 'Urlaub', "
        "'Büro', $2::text FROM generate_series(date '2020-01-01', date '2020-01-01' + 499, "
        "interval '1 day') AS d",
        {id, company});
    // How long this takes is measured in bench/absence_form.cpp.
    StatementCounter counter(app->session().raw_connection());
    app->show_absence_form();
    ui->pump();
    EXPECT_LE(counter.count(), 2);
    EXPECT_EQ(listed().size(), 500u);
    // The newest of the 500 days is 2020-01-01 plus 499: 366 days reach 2021-01-01, and the
    // remaining 133 days reach 14 May.
    EXPECT_EQ(listed().front()[1], "14.05.2021");
}

TEST_F(AbsenceFormTest, RebuildingOrLeavingTheScreenLeaksNoCallbacksOrVariables) {
    start_app();
    const auto id = sign_in_as("manager");
    insert_absence(id, "01.03.2025", "01.03.2025");
    app->show_landing_page_for_role();
    // Every callback of the screen, the sort command of its table included, goes with it.
    const auto callbacks = tk->live_callbacks();
    app->show_absence_form();
    // The target calendar is one variable for the whole run.
    const auto variables = tk->live_variables();
    // Each pass rebuilds the screen, then uses the picker, a heading command and a direct sort, so
    // every kind of callback is created again.
    for (int i = 0; i < 10; ++i) {
        app->show_absence_form();
        click(day_cell(app->interactive_grid, 10));
        click_heading("reason");
        app->sort_treeview_column(app->my_abs_tree, "start", false);
    }
    app->show_landing_page_for_role();
    // Once the screen has been left, the counts of live callbacks and variables must match the
    // earlier snapshots exactly.
    EXPECT_EQ(tk->live_callbacks(), callbacks);
    EXPECT_EQ(tk->live_variables(), variables);
}

}  // namespace
}  // namespace merido::test
