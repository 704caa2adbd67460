// The own absence entry screen with 500 listed absences: time to build it and statements sent;
// gathering the longest series the dialog takes (every weekday of ten years); and saving a
// home-office series of 200 days: time and statements.
// Needs a display (xvfb-run) and the MERIDO_TEST_DB_* variables.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "screens/absences/home_office_series_dialog.h"
#include "support/bench_env.h"
#include "support/statement_counter.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

using merido::test::StatementCounter;

// Shared by all three benchmarks through the static in fixture(), so the user row and the app are
// built once per process. Every row it inserts carries this run's company key, which is all the
// destructor deletes by.
struct Fixture {
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    std::string company = merido::test::unique_company_key("bench_abs");
    std::unique_ptr<merido::AbsenceManager> app;
    std::int64_t user_id = 0;

    Fixture() {
        merido::test::ensure_schema();
        merido::AppEnvironment env = merido::test::bench_environment(dialogs, company);
        app = std::make_unique<merido::AbsenceManager>(root, env);
        // RETURNING id makes the insert yield one row, which the next line reads as the new user's
        // id from column 0.
        app->db_execute(
            "INSERT INTO users (username, real_name, role, company_key) "
            "VALUES ('bench', 'Bench User', 'employee', $1) RETURNING id",
            {company});
        user_id = app->fetchone()->integer(0);
        merido::CurrentUser user;
        user.id = user_id;
        user.role = "employee";
        user.username = "bench";
        // With this user as current_user, the screens act as the employee whose absences
        // reset_absences writes.
        app->current_user = user;
    }
    // Runs at static destruction, after main returns or when with_text calls std::exit. It deletes
    // absences before users.
    ~Fixture() {
        app->db_execute("DELETE FROM absences WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM users WHERE company_key = $1", {company});
    }
    // Replaces the user's absences with `listed` rows. Row i starts at 2020-01-01 plus 3·i days
    // and ends two days later, so each covers three days and the next starts right after. For 500
    // rows the last starts 1,497 days in. Dates are stored as DD.MM.YYYY text. A count of 0 makes
    // generate_series(0, -1) empty, which leaves the user with no absences.
    void reset_absences(int listed) {
        app->db_execute("DELETE FROM absences WHERE user_id = $1", {user_id});
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "SELECT $1::integer, to_char(d, 'DD.MM.YYYY'), to_char(d + 2, 'DD.MM.YYYY'), "
            "'Urlaub', 'Büro', $2::text FROM generate_series(0, $3::integer - 1) AS i, "
            "LATERAL (SELECT date '2020-01-01' + i * 3 AS d) AS day",
            {user_id, company, std::int64_t{listed}});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BuildEntryScreen500(benchmark::State& state) {
    auto& f = fixture();
    // Reset once outside the loop, so every iteration rebuilds the screen over the same 500 rows.
    f.reset_absences(500);
    int statements = 0;
    for (auto _ : state) {
        // A fresh counter each iteration. Only the last iteration's count is reported, and the
        // counter's own cost is inside the timing.
        StatementCounter counter(f.app->session().raw_connection());
        f.app->show_absence_form();
        f.root.update();
        statements = counter.count();
    }
    state.counters["statements"] = statements;
    // Counts the top-level items of the tree, the children of its root item "", so the report
    // shows how many absences the screen listed.
    state.counters["rows"] =
        static_cast<double>(f.root.call_list({f.app->my_abs_tree, "children", ""}).size());
}

void BM_SaveSeries200(benchmark::State& state) {
    auto& f = fixture();
    int statements = 0;
    // Only save_all is timed. Clearing, deleting, opening the dialog and reading the counter all
    // run with timing paused.
    for (auto _ : state) {
        state.PauseTiming();
        f.app->clear_content();
        f.app->db_execute("DELETE FROM absences WHERE user_id = $1", {f.user_id});
        auto dialog = merido::absences::HomeOfficeSeriesDialog::open(*f.app);
        const std::chrono::sys_days first{std::chrono::year{2030} / 1 / 1};
        // Toggles 200 consecutive days, from 2030-01-01 through 2030-07-19.
        for (int i = 0; i < 200; ++i) dialog->toggle_date(first + std::chrono::days{i});
        // Scripts a yes answer for the yes/no question the save may show.
        f.dialogs.yes_no_answers = {true};
        StatementCounter counter(f.app->session().raw_connection());
        state.ResumeTiming();
        dialog->save_all();
        state.PauseTiming();
        statements = counter.count();
        state.ResumeTiming();
    }
    state.counters["statements"] = statements;
    // Absences are deleted at the start of each iteration, so this count is what the last save
    // wrote.
    f.app->db_execute("SELECT count(*) FROM absences WHERE user_id = $1", {f.user_id});
    state.counters["rows"] = static_cast<double>(f.app->fetchone()->integer(0));
}

// Every widget of a class below `root`, depth first.
void find_all(merido::tk::Interp& tk, const std::string& root, const std::string& widget_class,
              std::vector<std::string>& found) {
    // Pre-order over the children of `root`; `root` itself is never tested against the class.
    for (const auto& child : tk.call_list({"winfo", "children", root})) {
        if (tk.call({"winfo", "class", child}) == widget_class) found.push_back(child);
        find_all(tk, child, widget_class, found);
    }
}

std::string with_text(merido::tk::Interp& tk, const std::string& root,
                      const std::string& widget_class, const std::string& text) {
    std::vector<std::string> found;
    find_all(tk, root, widget_class, found);
    // The first match in depth-first order wins. If nothing matches, the whole process exits with
    // status 1.
    for (const auto& w : found)
        if (tk.call({w, "cget", "-text"}) == text) return w;
    std::fprintf(stderr, "no %s '%s'\n", widget_class.c_str(), text.c_str());
    std::exit(1);
}

void BM_GatherSeriesTenYears(benchmark::State& state) {
    auto& f = fixture();
    std::size_t gathered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Snapshot of the top-level windows, so that the dialog opened next can be found as the
        // one new child.
        const auto before = f.root.call_list({"winfo", "children", "."});
        merido::absences::HomeOfficeSeriesDialog::open(*f.app);
        std::string window;
        for (const auto& w : f.root.call_list({"winfo", "children", "."}))
            if (std::find(before.begin(), before.end(), w) == before.end()) window = w;
        std::vector<std::string> entries;
        // The first two entries in depth-first order serve as start and end date. The range holds
        // 3,652 days, 2,608 of them Monday to Friday.
        find_all(f.root, window, "TEntry", entries);
        f.root.call({entries.at(0), "insert", 0, "01.01.2025"});
        f.root.call({entries.at(1), "insert", 0, "31.12.2034"});
        for (const char* day : {"Mo", "Di", "Mi", "Do", "Fr"})
            f.root.call({with_text(f.root, window, "TCheckbutton", day), "invoke"});
        const auto add = with_text(f.root, window, "TButton", "Serie hinzufügen");
        state.ResumeTiming();
        // Only invoking the add button and the redraw that follows are timed.
        f.root.call({add, "invoke"});
        f.root.update();
        state.PauseTiming();
        std::vector<std::string> boxes;
        find_all(f.root, window, "Listbox", boxes);
        gathered = static_cast<std::size_t>(f.root.call_int({boxes.at(0), "size"}));
        // Destroyed so that the windows do not pile up and the next snapshot sees only earlier
        // ones.
        f.root.destroy(window);
        state.ResumeTiming();
    }
    state.counters["days"] = static_cast<double>(gathered);
}

BENCHMARK(BM_BuildEntryScreen500)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GatherSeriesTenYears)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveSeries200)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before any benchmark runs, so the inserts count against none of them.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
