// The weekly overview: its frame, its statements and the year it keeps.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/dates.h"
#include "core/overview_statements.h"
#include "core/timeline_grid.h"
#include "core/week_map.h"
#include "core/vocabulary.h"
#include "manager_test_helpers.h"

namespace merido::test {
namespace {

// Tests the manager's weekly absence overview. It covers the frame with its year label and its two
// comboboxes, the statement that fetches a year's absences, and the grid of three canvases for
// week headings, names and cells. The helpers read the grid through Tk by collecting text items,
// the fill of the rectangle under a point, and the labels a motion event leaves in the body as a
// tooltip. A background error sink lets a test show that leaving the view while the delayed
// centring is still due raises no error.
class OverviewTest : public ManagerTest {
protected:
    void show() {
        app->show_manager_absence_overview();
        ui->pump();
    }
    std::vector<std::string> boxes() { return ui->find_all("TCombobox", app->content_frame); }
    // (user, start) of the rows the year's statement returns.
    std::set<std::pair<std::int64_t, std::string>> fetched(int year,
                                                           std::optional<std::int64_t> team = {}) {
        // The parameters follow the statement's placeholders: company, area, year, and the team id
        // only when the team variant of the statement is requested.
        db::Params params{company, std::string(kArea), std::int64_t{year}};
        if (team) params.emplace_back(*team);
        app->db_execute(core::overview_absences_statement(team.has_value()), params);
        std::set<std::pair<std::int64_t, std::string>> result;
        // A set keyed by user and start text ignores row order and collapses duplicates.
        for (const auto& row : app->fetchall()) result.emplace(row.integer(0), row.text(1));
        return result;
    }

    struct Canvases {
        std::string header, names, body;
    };
    Canvases canvases() {
        const auto found = ui->find_all("Canvas", app->table_container);
        // The helper throws instead of returning part of the grid, so a test fails at once when
        // the grid was not built.
        if (found.size() != 3) throw std::runtime_error("no grid");
        return {found[0], found[1], found[2]};
    }
    std::vector<std::string> texts(const std::string& canvas) {
        std::vector<std::string> result;
        for (const auto& id : tk->call_list({canvas, "find", "all"}))
            if (tk->call({canvas, "type", id}) == "text")
                result.push_back(tk->call({canvas, "itemcget", id, "-text"}));
        return result;
    }
    // Waits out the centring after a build and runs what fell due.
    void settle() {
        // The wait must be longer than the delay before the centring runs, otherwise pump would
        // find nothing due yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ui->pump();
    }
    // Scrolls header and body back to the first week.
    void to_first_week() {
        const auto c = canvases();
        // Header and body are both moved because they scroll together, and a test reading one of
        // them expects them to agree.
        tk->call({c.header, "xview", "moveto", 0});
        tk->call({c.body, "xview", "moveto", 0});
        ui->pump();
    }
    std::string fill_at(const std::string& canvas, int x, int y) {
        for (const auto& id : tk->call_list({canvas, "find", "overlapping", x, y, x, y}))
            if (tk->call({canvas, "type", id}) == "rectangle")
                return tk->call({canvas, "itemcget", id, "-fill"});
        return "<none>";
    }
    // The tooltip shown after the pointer moves onto the body at (x, y) of the view.
    std::vector<std::string> tooltip_at(int x, int y) {
        const auto body = canvases().body;
        tk->call({"event", "generate", body, "<Motion>", "-x", x, "-y", y});
        ui->pump();
        std::vector<std::string> result;
        for (const auto& w : ui->widgets(body))
            if (ui->widget_class(w) == "Label") result.push_back(ui->text(w));
        return result;
    }
    std::vector<std::string> errors;
    void collect_errors() {
        // Errors raised in Tk callbacks go to this sink instead of the default handler, so a test
        // can assert that none occurred.
        tk->set_background_error_sink([this](const std::string& text) { errors.push_back(text); });
    }
};

TEST_F(OverviewTest, FrameOffersTeamsAndSortChoicesInThreeStatements) {
    start_as_manager();
    add_team("Montage");
    add_team("Lager");
    for (int i = 0; i < 30; ++i) add_person("Person " + std::to_string(i));
    // Building the frame takes at most three statements however many people exist, so there is no
    // statement per person.
    StatementCounter counter(app->session().raw_connection());
    show();
    EXPECT_LE(counter.count(), 3);
    EXPECT_TRUE(ui->find("TLabel", "Abwesenheitsübersicht (KW)", app->content_frame).has_value());
    EXPECT_EQ(ui->text(app->year_lbl_ov),
              std::to_string(static_cast<int>(core::today_local().year())));
    ASSERT_EQ(boxes().size(), 2u);
    // The team choices are sorted by name after the all-teams entry.
    EXPECT_EQ(tk->call_list({boxes()[0], "cget", "-values"}),
              (std::vector<std::string>{"Alle Teams", "Lager", "Montage"}));
    EXPECT_EQ(tk->call({boxes()[0], "get"}), "Alle Teams");
    EXPECT_EQ(tk->call_list({boxes()[1], "cget", "-values"}),
              (std::vector<std::string>{"Name (A-Z)", "Name (Z-A)", "Team (A-Z)", "Team (Z-A)"}));
    EXPECT_EQ(tk->call({boxes()[1], "get"}), "Name (A-Z)");

    StatementCounter redraw(app->session().raw_connection());
    tk->call({boxes()[1], "set", "Team (Z-A)"});
    tk->call({"event", "generate", boxes()[1], "<<ComboboxSelected>>"});
    ui->pump();
    // A change of sort redraws the grid with two statements and does not re-read the team list.
    EXPECT_EQ(redraw.count(), 2);
}

TEST_F(OverviewTest, YearSurvivesLeavingAndSigningOut) {
    start_as_manager();
    const int year = app->current_year_overview;
    show();
    ui->invoke(ui->get("TButton", "Jahr >", app->content_frame));
    ui->invoke(ui->get("TButton", "Jahr >", app->content_frame));
    EXPECT_EQ(ui->text(app->year_lbl_ov), std::to_string(year + 2));
    ui->invoke(ui->get("TButton", "< Jahr", app->content_frame));
    EXPECT_EQ(ui->text(app->year_lbl_ov), std::to_string(year + 1));
    ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
    ui->pump();
    EXPECT_TRUE(ui->find("TLabel", "Manager Dashboard", app->content_frame).has_value());
    const auto manager = app->current_user;
    // The year survives a return to the main screen. current_user is restored only so that the
    // overview can be shown again.
    app->show_main_screen();
    app->current_user = manager;
    show();
    EXPECT_EQ(ui->text(app->year_lbl_ov), std::to_string(year + 1));
    EXPECT_EQ(app->current_year_overview, year + 1);
}

TEST_F(OverviewTest, YearStatementFetchesByDateOverlap) {
    start_as_manager();
    const auto team = add_team("Montage");
    const auto a = add_person("Anna", team);
    const auto b = add_person("Bert");
    const auto outsider = add_person("Olga", std::nullopt, "OTHER-AREA");
    insert_absence(a, "15.01.2025", "17.01.2025");
    insert_absence(a, "5.3.2025", "6.3.2025");        // one-digit day and month
    insert_absence(a, "30.12.2024", "03.01.2025");    // both years
    insert_absence(a, "01.06.2023", "01.02.2026");    // longer than the year
    insert_absence(a, "31.12.2025", "31.12.2025");    // last day
    insert_absence(a, "01.06.2024", "03.06.2024");    // another year
    insert_absence(a, "31.02.2025", "03.03.2025");    // no such day: skipped, no failure
    insert_absence(a, "kaputt", "03.03.2025");        // not a date: skipped, no failure
    insert_absence(a, "00.00.0000", "1.1.2025");      // no such day either
    insert_absence(b, "10.10.2025", "10.10.2025");
    insert_absence(outsider, "10.10.2025", "10.10.2025");

    // An absence belongs to a year when its range overlaps that year. This includes ranges that
    // cross either year boundary or span the whole year. Dates that cannot be read are dropped
    // without failing the statement.
    const std::set<std::pair<std::int64_t, std::string>> year_2025{
        {a, "15.01.2025"}, {a, "5.3.2025"},   {a, "30.12.2024"},
        {a, "01.06.2023"}, {a, "31.12.2025"}, {b, "10.10.2025"}};
    EXPECT_EQ(fetched(2025), year_2025);
    // For 2024 the two ranges reaching into 2024 count, together with the range inside it.
    EXPECT_EQ(fetched(2024), (std::set<std::pair<std::int64_t, std::string>>{
                                 {a, "30.12.2024"}, {a, "01.06.2023"}, {a, "01.06.2024"}}));
    // The team filter keeps the team member's five 2025 rows and drops the person without a team.
    EXPECT_EQ(fetched(2025, team).size(), 5u);
}

TEST_F(OverviewTest, AManagerWithoutKeyGetsAFrameWithoutPeople) {
    start_as_manager(std::nullopt);
    add_team("Montage");
    add_person("Anna");
    show();
    // Without an area key, not even the all-teams entry is followed by the manager's own teams.
    EXPECT_EQ(tk->call_list({boxes()[0], "cget", "-values"}),
              (std::vector<std::string>{"Alle Teams"}));
}

TEST_F(OverviewTest, OneColumnPerIsoWeekOfTheYearShown) {
    start_as_manager();
    add_person("Anna");
    // In ISO numbering, 2020 and 2026 have 53 weeks, and 2021 and 2025 have 52.
    const std::pair<int, int> cases[] = {{2020, 53}, {2021, 52}, {2025, 52}, {2026, 53}};
    for (const auto& [year, weeks] : cases) {
        SCOPED_TRACE(year);
        app->current_year_overview = year;
        show();
        const auto c = canvases();
        // Both scrollregions are as wide as the number of weeks times the column width.
        const auto width = std::to_string(weeks * core::COL_WIDTH);
        EXPECT_EQ(tk->cget(c.header, "-scrollregion"), "0 0 " + width + " 45");
        // Anna and the manager, whose own account carries the area's key.
        EXPECT_EQ(tk->cget(c.body, "-scrollregion"), "0 0 " + width + " 90");
        // The view is moved to the end before reading, and the last heading text must name the
        // final week.
        tk->call({c.header, "xview", "moveto", 1});
        ui->pump();
        const auto headings = texts(c.header);
        ASSERT_FALSE(headings.empty());
        EXPECT_EQ(headings.back(), "KW" + std::to_string(weeks));
        // A point inside the last header column must carry the heading fill.
        EXPECT_EQ(fill_at(c.header, weeks * core::COL_WIDTH - 20, 22), "#d5d8dc");
    }
}

TEST_F(OverviewTest, CellsTakeTheFirstReasonsColourAndListEachAbsenceOnce) {
    start_as_manager();
    const auto team = add_team("Montage");
    const auto anna = add_person("Anna", team);
    const auto bert = add_person(hostile_names()[0]);
    insert_absence(anna, "13.01.2025", "15.01.2025", "Urlaub");      // week 3
    insert_absence(anna, "16.01.2025", "16.01.2025", "Krankheit");   // week 3 as well
    insert_absence(anna, "30.12.2024", "03.01.2025", "Kur");         // week 1, no colour of its own
    insert_absence(bert, "5.2.2025", "5.2.2025", "Fortbildung");     // week 6
    app->current_year_overview = 2025;
    show();
    settle();
    to_first_week();
    const auto c = canvases();
    const auto names = texts(c.names);
    // Each name carries its team in parentheses, or (-) without one, and the manager's own account
    // is listed too.
    EXPECT_EQ(names, (std::vector<std::string>{"Anna\n(Montage)", "Erika Muster\n(-)",
                                               hostile_names()[0] + "\n(-)"}));

    // Maps a row and an ISO week to a point inside that cell in canvas coordinates. This is valid
    // only after scrolling to the first week.
    auto centre = [](int row, int week) {
        return std::pair{(week - 1) * core::COL_WIDTH + 27, row * core::ROW_HEIGHT + 22};
    };
    struct Case {
        int row, week;
        std::string fill;
        std::vector<std::string> tooltip;
    };
    // A week with several absences takes the first absence's colour and lists each absence in the
    // tooltip, separated by a blank line. A reason without its own colour leaves the cell white
    // but still has a tooltip. Empty cells show no tooltip.
    const Case cases[] = {
        {0, 3, *core::reason_color("Urlaub"),
         {"Urlaub\n(13.01.2025 - 15.01.2025)\n\nKrankheit\n(16.01.2025 - 16.01.2025)"}},
        {0, 1, "white", {"Kur\n(30.12.2024 - 03.01.2025)"}},
        {0, 2, "white", {}},
        {2, 6, *core::reason_color("Fortbildung"), {"Fortbildung\n(5.2.2025 - 5.2.2025)"}},
        {2, 3, "white", {}},
        {1, 3, "white", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.row) + "/" + std::to_string(k.week));
        const auto [x, y] = centre(k.row, k.week);
        EXPECT_EQ(fill_at(c.body, x, y), k.fill);
        EXPECT_EQ(tooltip_at(x, y), k.tooltip);
    }
    // The cells carry colour only, with no text items.
    EXPECT_TRUE(texts(c.body).empty());  // no symbols
}

TEST_F(OverviewTest, TodaysWeekIsCentredAfterTheBuildWhateverYearShows) {
    start_as_manager();
    for (int i = 0; i < 3; ++i) add_person("Person " + std::to_string(i));
    // This is the zero-based column of today's ISO week, used whichever year is shown.
    const int column = core::iso_week(core::today_local()) - 1;
    for (const int year : {2025, 2026}) {
        SCOPED_TRACE(year);
        app->current_year_overview = year;
        show();
        const auto c = canvases();
        settle();
        const int columns = core::max_week_number(year);
        if (column >= columns) continue;  // no such week this year: the view stays
        // The expected left fraction comes from the same centring helper, fed with the body's
        // actual width.
        const double expected = core::centred_view_fraction(
            column, core::COL_WIDTH, columns, tk->call_int({"winfo", "width", c.body}));
        EXPECT_NEAR(std::stod(tk->call_list({c.body, "xview"}).at(0)), expected, 1e-6);
        // The header must scroll in step with the body.
        EXPECT_EQ(tk->call_list({c.header, "xview"}), tk->call_list({c.body, "xview"}));
    }
}

TEST_F(OverviewTest, AClickOnANameOpensTheEntryScreenForThatPerson) {
    start_as_manager();
    const auto anna = add_person("Anna");
    const auto bert = add_person("Bert");
    insert_absence(anna, "02.03.2025", "02.03.2025");
    insert_absence(bert, "01.03.2025", "01.03.2025");
    show();
    // A click at the second row's height picks the second name in A-Z order. The entry screen must
    // open for that person and list only that person's absence.
    tk->call({"event", "generate", canvases().names, "<Button-1>", "-x", 40, "-y",
              core::ROW_HEIGHT + 22});
    ui->pump();
    EXPECT_TRUE(
        ui->find("TLabel", "Abwesenheit erfassen: Bert", app->content_frame).has_value());
    const auto tables = ui->find_all("Treeview", app->content_frame);
    ASSERT_EQ(tables.size(), 1u);
    const auto rows = ui->table_rows(tables[0]);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "01.03.2025"), rows[0].end());
}

TEST_F(OverviewTest, LeavingWithinTheHundredMillisecondsGivesNoError) {
    start_as_manager();
    add_person("Anna");
    collect_errors();
    show();
    // Leaving straight after a year change leaves the delayed centring due while its canvases are
    // gone. settle() lets it run, and no background error may result.
    ui->invoke(ui->get("TButton", "Jahr >", app->content_frame));
    ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
    settle();
    EXPECT_TRUE(ui->find("TLabel", "Manager Dashboard", app->content_frame).has_value());
    show();
    app->show_main_screen();
    settle();
    EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace merido::test
