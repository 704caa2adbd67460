// The weekly overview: its frame, its statements and the year it keeps.
#include <gtest/gtest.h>

#include <set>

#include "core/dates.h"
#include "core/overview_statements.h"
#include "manager_test_helpers.h"

namespace merido::test {
namespace {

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
        db::Params params{company, std::string(kArea), std::int64_t{year}};
        if (team) params.emplace_back(*team);
        app->db_execute(core::overview_absences_statement(team.has_value()), params);
        std::set<std::pair<std::int64_t, std::string>> result;
        for (const auto& row : app->fetchall()) result.emplace(row.integer(0), row.text(1));
        return result;
    }
};

TEST_F(OverviewTest, FrameOffersTeamsAndSortChoicesInThreeStatements) {
    start_as_manager();
    add_team("Montage");
    add_team("Lager");
    for (int i = 0; i < 30; ++i) add_person("Person " + std::to_string(i));
    StatementCounter counter(app->session().raw_connection());
    show();
    EXPECT_LE(counter.count(), 3);
    EXPECT_TRUE(ui->find("TLabel", "Abwesenheitsübersicht (KW)", app->content_frame).has_value());
    EXPECT_EQ(ui->text(app->year_lbl_ov),
              std::to_string(static_cast<int>(core::today_local().year())));
    ASSERT_EQ(boxes().size(), 2u);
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

    const std::set<std::pair<std::int64_t, std::string>> year_2025{
        {a, "15.01.2025"}, {a, "5.3.2025"},   {a, "30.12.2024"},
        {a, "01.06.2023"}, {a, "31.12.2025"}, {b, "10.10.2025"}};
    EXPECT_EQ(fetched(2025), year_2025);
    EXPECT_EQ(fetched(2024), (std::set<std::pair<std::int64_t, std::string>>{
                                 {a, "30.12.2024"}, {a, "01.06.2023"}, {a, "01.06.2024"}}));
    EXPECT_EQ(fetched(2025, team).size(), 5u);
}

TEST_F(OverviewTest, AManagerWithoutKeyGetsAFrameWithoutPeople) {
    start_as_manager(std::nullopt);
    add_team("Montage");
    add_person("Anna");
    show();
    EXPECT_EQ(tk->call_list({boxes()[0], "cget", "-values"}),
              (std::vector<std::string>{"Alle Teams"}));
}

}  // namespace
}  // namespace merido::test
