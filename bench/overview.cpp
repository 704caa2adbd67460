// The weekly overview of an area of 300 people with 6,000 absences in the year shown: a whole
// drawing (emptying, two statements, week map, grid, first paint), the statements alone, and
// the drawing after the statements have returned; the statements one drawing sends.
// Needs a display (xvfb-run) and the MERIDO_TEST_DB_* variables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/absence_manager.h"
#include "core/overview_grid.h"
#include "core/overview_statements.h"
#include "screens/manager/absence_overview.h"
#include "support/bench_env.h"
#include "support/statement_counter.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

constexpr const char* kArea = "BENCH-AREA";
constexpr int kYear = 2024;

struct Fixture {
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    std::string company = merido::test::unique_company_key("bench_ov");
    std::unique_ptr<merido::AbsenceManager> app;
    std::vector<merido::core::OverviewPerson> people;
    std::vector<merido::core::OverviewAbsence> absences;

    Fixture() {
        merido::test::ensure_schema();
        merido::AppEnvironment env = merido::test::bench_environment(dialogs, company);
        app = std::make_unique<merido::AbsenceManager>(root, env);
        for (const char* team : {"Montage", "Lager", "Versand", "Wartung", "Qualität"})
            app->db_execute(
                "INSERT INTO manager_departments (manager_key, name, company_key) "
                "VALUES ($1, $2, $3)",
                {std::string(kArea), std::string(team), company});
        // 300 people of the area, most of them in one of its five teams.
        app->db_execute(
            "INSERT INTO users (username, real_name, role, manager_key, manager_department_id, "
            "company_key) "
            "SELECT 'ov' || i, 'Person ' || lpad(i::text, 3, '0'), 'employee', $1, "
            "CASE WHEN i % 6 = 0 THEN NULL ELSE (SELECT id FROM manager_departments "
            "WHERE company_key = $2 ORDER BY id OFFSET i % 5 LIMIT 1) END, $2 "
            "FROM generate_series(1, 300) AS i",
            {std::string(kArea), company});
        // 20 absences per person across the year, one to five days each, every reason.
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "SELECT u.id, to_char(d, 'DD.MM.YYYY'), to_char(d + (k % 5), 'DD.MM.YYYY'), "
            "(ARRAY['Urlaub','Krankheit','Fortbildung','Dienstreise','Privater Termin',"
            "'Homeoffice','keine Angaben'])[1 + (u.id + k) % 7], 'Werkstatt', $1 "
            "FROM users u, generate_series(0, 19) AS k, "
            "LATERAL (SELECT date '2024-01-01' + ((u.id * 7 + k * 18) % 360) AS d) AS day "
            "WHERE u.company_key = $1",
            {company});
        // Statistics as a live database has them: without, the planner walks every absence
        // once per person and the first drawings take seconds until autovacuum catches up.
        app->db_execute("ANALYZE users", {});
        app->db_execute("ANALYZE absences", {});
        app->db_execute("ANALYZE manager_departments", {});
        app->current_user = merido::CurrentUser{};
        app->current_user->real_name = "Bench";
        app->current_user->role = "manager";
        app->current_user->manager_key = std::string(kArea);
        app->current_year_overview = kYear;
        root.call({"wm", "geometry", ".", "1400x950"});
        app->show_manager_absence_overview();
        root.update();
        fetch();
    }
    ~Fixture() {
        app->db_execute("DELETE FROM absences WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM users WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM manager_departments WHERE company_key = $1", {company});
    }
    // The two statements of a drawing with all teams and the name order.
    void fetch() {
        const merido::db::Param key = std::string(kArea);
        app->db_execute(merido::core::overview_users_statement("Name (A-Z)", false),
                        {key, company});
        people.clear();
        for (const auto& row : app->fetchall())
            people.push_back({row.integer(0), row.text(1),
                              row.is_null(3) ? std::nullopt : std::optional(row.text(3))});
        app->db_execute(merido::core::overview_absences_statement(false),
                        {company, key, std::int64_t{kYear}});
        absences.clear();
        for (const auto& row : app->fetchall())
            absences.push_back({row.integer(0), row.text(1), row.text(2), row.text(3)});
    }
    void clear() {
        for (const auto& child : root.children(app->table_container)) root.destroy(child);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What a year button costs: everything draw_overview_table does, up to the first paint.
void BM_OverviewDrawWhole(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        f.app->draw_overview_table();
        f.root.update();
    }
    // Counted outside the timing: libpq's protocol trace of 6,000 rows costs far more than
    // the drawing.
    merido::test::StatementCounter counter(f.app->session().raw_connection());
    f.app->draw_overview_table();
    state.counters["statements"] = counter.count();
}

void BM_OverviewStatements(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) f.fetch();
    state.counters["people"] = static_cast<double>(f.people.size());
    state.counters["absences"] = static_cast<double>(f.absences.size());
}

// From the rows the statements returned to the first paint: week map, grid model, canvases.
void BM_OverviewDrawAfterStatements(benchmark::State& state) {
    auto& f = fixture();
    f.fetch();
    merido::calendar::TimelineGridHandles grid;
    for (auto _ : state) {
        f.clear();
        grid = merido::manager::draw_overview_grid(*f.app, f.app->table_container, kYear,
                                                   f.people, f.absences);
        f.root.update();
    }
    state.counters["body_items"] =
        static_cast<double>(f.root.call_list({grid.body_canvas, "find", "all"}).size());
}

// The week map and grid model alone, without the toolkit.
void BM_OverviewWeekMapAndModel(benchmark::State& state) {
    auto& f = fixture();
    f.fetch();
    for (auto _ : state) {
        auto grid = merido::core::overview_grid(kYear, f.people,
                                                merido::core::build_week_map(f.absences, kYear));
        benchmark::DoNotOptimize(grid);
    }
}

BENCHMARK(BM_OverviewDrawWhole)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OverviewStatements)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OverviewDrawAfterStatements)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_OverviewWeekMapAndModel)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
