// The year list view at a thousand people: build and draw after the two statements, a scroll
// step, answering a pointer move, resident memory; the widget-per-cell grid of 50 people as the
// yardstick; and 1,000 refresh ticks of an open year list view, checked for growth.
// Needs a display (xvfb-run) and the MERIDO_TEST_DB_* variables.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/absence_manager.h"
#include "core/list_view.h"
#include "screens/calendar/employee_list_view.h"
#include "support/bench_env.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the second field of /proc/self/statm (resident pages) and converts it to MiB. For example,
// 25600 pages of 4096 bytes give 100.0. If the file cannot be read, both fields stay 0 and the
// result is 0.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Elapsed wall time since `start` in milliseconds, as a fraction, on the steady clock so that
// clock adjustments do not show up.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One application object with a company of its own, shared by every benchmark. `users` and
// `absences` hold the rows of the last fetch, `container` is the frame every grid is built into,
// and `grid` holds the handles of the last build.
struct Fixture {
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    // Every row seeded here carries this key, and the destructor deletes by it alone.
    std::string company = merido::test::unique_company_key("bench_tl");
    std::unique_ptr<merido::AbsenceManager> app;
    std::vector<merido::db::Row> users, absences;
    std::string container;
    merido::calendar::TimelineGridHandles grid;

    // Seeds 1,000 people with 20 absences each, then sets the application's view state and grid
    // area so that builds and refreshes draw the 2024 year list of "Alle".
    Fixture() {
        merido::test::ensure_schema();
        merido::AppEnvironment env = merido::test::bench_environment(dialogs, company);
        app = std::make_unique<merido::AbsenceManager>(root, env);
        // The four department names that the user insert below cycles through by name.
        for (const char* dept : {"Vertrieb", "Buchhaltung", "Lager", "Personal"}) {
            app->db_execute(
                "INSERT INTO departments (name, color, company_key) VALUES ($1, '#1abc9c', $2)",
                {std::string(dept), company});
        }
        // The names are padded to four digits, so sorting by real_name gives numeric order.
        // 'Person 0002' follows 'Person 0001' and precedes 'Person 0010'. The department is picked
        // by i % 4, so i = 1 gives 'Buchhaltung'.
        app->db_execute(
            "INSERT INTO users (username, real_name, department, company_key) "
            "SELECT 'u' || i, 'Person ' || lpad(i::text, 4, '0'), "
            "(ARRAY['Vertrieb','Buchhaltung','Lager','Personal'])[1 + i % 4], $1 "
            "FROM generate_series(1, 1000) AS i",
            {company});
        // 20 absences per person across 2024, one to three days each, every reason.
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "SELECT u.id, to_char(d, 'DD.MM.YYYY'), to_char(d + (k % 3), 'DD.MM.YYYY'), "
            "(ARRAY['Urlaub','Krankheit','Fortbildung','Dienstreise','Privater Termin',"
            "'Homeoffice','keine Angaben'])[1 + (u.id + k) % 7], "
            "CASE WHEN k % 2 = 0 THEN 'Büro' ELSE 'Werkstatt' END, $1 "
            "FROM users u, generate_series(0, 19) AS k, "
            "LATERAL (SELECT date '2024-01-01' + ((u.id * 7 + k * 18) % 363) AS d) AS day "
            "WHERE u.company_key = $1",
            {company});
        // The same year and scope that the seeded absences fill, so create_employee_list_view in
        // refresh_ticks draws the full data set.
        app->current_calendar = "Alle";
        app->current_view = "list";
        app->list_view_scope = "year";
        app->current_year = 2024;
        // A fixed window size keeps the visible part of the grid, and so the drawing work, the
        // same between runs.
        root.call({"wm", "geometry", ".", "1400x950"});
        // The grid area is an empty frame that fills the content area. The list view builds into
        // grid_container, so that field points here.
        app->clear_content();
        container = root.create("ttk::frame", app->content_frame);
        root.pack(container, {"-fill", "both", "-expand", 1});
        app->grid_container = container;
        // Lays out the frame before the first fetch and build so that it has its final size.
        root.update();
        fetch(1000);
    }
    // Absences go before the users their user_id refers to, and users go before departments. This
    // runs at program exit, because the fixture is a function-local static.
    ~Fixture() {
        app->db_execute("DELETE FROM absences WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM users WHERE company_key = $1", {company});
        app->db_execute("DELETE FROM departments WHERE company_key = $1", {company});
    }
    // The rows the two statements of a year build return, for the first `people` people.
    void fetch(int people) {
        // The first `people` people in name order, with their team name and department colour.
        app->db_execute(
            "SELECT u.id, u.real_name, u.department, md.name, d.color FROM users u "
            "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
            "LEFT JOIN departments d ON u.department = d.name AND u.company_key = d.company_key "
            "WHERE u.company_key = $1 ORDER BY u.real_name ASC LIMIT $2",
            {company, std::int64_t{people}});
        // Read right after each statement, before the next one is sent on the same session.
        users = app->fetchall();
        // Dates are stored as DD.MM.YYYY text, so they are converted before comparing with 2024.
        // Because the names are padded, the bound 'Person 0050' selects exactly the 50 people that
        // the LIMIT of the first statement returns.
        app->db_execute(
            "SELECT u.real_name, a.start_date, a.end_date, a.reason, u.department, md.color, "
            "d.color FROM absences a JOIN users u ON a.user_id = u.id "
            "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
            "LEFT JOIN departments d ON d.name = u.department AND d.company_key = u.company_key "
            "WHERE to_date(a.start_date, 'DD.MM.YYYY') <= date '2024-12-31' "
            "AND to_date(a.end_date, 'DD.MM.YYYY') >= date '2024-01-01' "
            "AND u.company_key = $1 AND u.real_name <= 'Person ' || lpad($2::text, 4, '0')",
            {company, std::int64_t{people}});
        absences = app->fetchall();
    }
    // Destroys every widget in the grid area, so each build starts from empty.
    void clear() {
        for (const auto& child : root.children(container)) root.destroy(child);
    }
    // The update inside makes every timed iteration include the drawing, not just the creation of
    // items.
    void build() {
        clear();
        grid = merido::calendar::build_employee_list_view(*app, users, absences);
        root.update();
    }
    // Evaluates the scrollbar's own -command prefix followed by `args`, such as "scroll 1 units"
    // or "moveto 0.3", as a click or drag would. It then updates so that the newly exposed part is
    // drawn.
    void scroll(const std::string& scrollbar, std::initializer_list<merido::tk::Arg> args) {
        merido::tk::Args call{merido::tk::Obj(Tcl_NewStringObj(
            root.cget(scrollbar, "-command").c_str(), -1))};
        call.insert(call.end(), args.begin(), args.end());
        root.call_obj(call);
        root.update();
    }
};

// Built on first use. main calls this before the benchmarks start, so the seeding is timed by none
// of them.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Fetches once outside the loop, so only building and drawing are timed. Each iteration clears the
// previous grid first.
void BM_YearListBuild1000(benchmark::State& state) {
    auto& f = fixture();
    f.fetch(1000);
    f.clear();
    f.root.update();
    // Resident growth across all 20 builds. If it grows steadily, something from each destroyed
    // grid survives.
    const double before = resident_mb();
    for (auto _ : state) f.build();
    state.counters["people"] = static_cast<double>(f.users.size());
    state.counters["absences"] = static_cast<double>(f.absences.size());
    state.counters["rss_growth_MB"] = resident_mb() - before;
    // Items on the body canvas after the last build, which shows how much of the year is actually
    // drawn.
    state.counters["body_items"] = static_cast<double>(
        f.root.call_list({f.grid.body_canvas, "find", "all"}).size());
}

// One arrow click down (or up) on the vertical scrollbar, then one to the right (or left).
void BM_ScrollStep(benchmark::State& state) {
    auto& f = fixture();
    f.fetch(1000);
    f.build();
    // Starts the view at 30% of the height, so scrolling one unit up or down both have room.
    f.scroll(f.grid.vertical_scrollbar, {"moveto", "0.3"});
    int direction = 1;
    for (auto _ : state) {
        f.scroll(f.grid.vertical_scrollbar, {"scroll", direction, "units"});
        f.scroll(f.grid.horizontal_scrollbar, {"scroll", direction, "units"});
        // Alternating the direction keeps the view near the same place instead of drifting to an
        // edge.
        direction = -direction;
    }
    state.SetLabel("two steps per iteration");
}

// A jump by dragging the slider to another place: everything in view is new.
void BM_ScrollJump(benchmark::State& state) {
    auto& f = fixture();
    f.fetch(1000);
    f.build();
    double at = 0.1;
    for (auto _ : state) {
        f.scroll(f.grid.vertical_scrollbar, {"moveto", at});
        // Cycles through 0.1, 0.237, 0.374, 0.511, 0.648, 0.785 and 0.922, then back to 0.1
        // because 0.922 is above 0.8. Each step moves far enough that the whole view changes.
        at = at > 0.8 ? 0.1 : at + 0.137;
    }
}

// The pointer moves onto another cell with content: tooltip found, window shown and drawn.
void BM_PointerMove(benchmark::State& state) {
    auto& f = fixture();
    f.fetch(1000);
    f.build();
    // Cells with content in the first rows, in window coordinates.
    std::vector<std::pair<int, int>> targets;
    // Probes the centres of the first 10 rows and 40 columns, taking cells as 25 by 45 pixels. Row
    // 0, column 3 is probed at (87, 22). A point counts when its first item is filled with neither
    // of the two empty-cell colours. The search stops at two.
    for (int r = 0; r < 10 && targets.size() < 2; ++r)
        for (int c = 0; c < 40 && targets.size() < 2; ++c) {
            const auto ids = f.root.call_list(
                {f.grid.body_canvas, "find", "overlapping", c * 25 + 12, r * 45 + 22,
                 c * 25 + 12, r * 45 + 22});
            if (!ids.empty() && f.root.call({f.grid.body_canvas, "itemcget", ids[0], "-fill"}) !=
                                    "white" &&
                f.root.call({f.grid.body_canvas, "itemcget", ids[0], "-fill"}) != "#f2f3f4")
                targets.push_back({c * 25 + 12, r * 45 + 22});
        }
    // Fewer than two targets would leave the loop moving onto the same cell or onto nothing.
    if (targets.size() < 2) {
        state.SkipWithError("no cells with content in view");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Alternates between the two targets, so every move lands on a different cell.
        const auto [x, y] = targets[i++ % 2];
        // Each move is followed by an update, so the time includes showing and drawing the
        // tooltip.
        f.root.call({"event", "generate", f.grid.body_canvas, "<Motion>", "-x", x, "-y", y});
        f.root.update();
    }
}

// Generates the moves without an update in the loop, leaving the drawing to the single update
// after it. The x position walks the 40 column centres of row 0: 12, 37, 62, and so on.
void BM_PointerMoveHandlerOnly(benchmark::State& state) {
    auto& f = fixture();
    f.fetch(1000);
    f.build();
    int x = 0;
    for (auto _ : state) {
        f.root.call({"event", "generate", f.grid.body_canvas, "<Motion>", "-x", 12 + (x % 40) * 25,
                     "-y", 22});
        ++x;
    }
    f.root.update();
}

// Fixed iteration counts, so each benchmark does the same amount of work however fast a single
// pass is.
BENCHMARK(BM_YearListBuild1000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ScrollJump)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_PointerMoveHandlerOnly)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The grid built the way of one widget per cell, as the yardstick: frames in a frame in each
// canvas, a hover frame with its tooltip on every day with an absence, the house as a label.
void widget_per_cell_grid(Fixture& f) {
    auto& tk = f.root;
    const auto period = merido::core::list_period(2024, 1, "year");
    merido::core::ListDayMap days(period, [&] {
        std::vector<merido::core::ListAbsence> spans;
        for (const auto& a : f.absences) spans.push_back({a[0], a.text(1), a.text(2), a.text(3)});
        return spans;
    }());
    std::vector<merido::core::ListUser> people;
    for (const auto& u : f.users) people.push_back({u[1], u[2], u[3], u[4]});
    const auto model = merido::core::list_grid(period, people, std::move(days));
    const auto& c = f.container;
    // One width for every day column, taken from the model.
    const int w = model.column_width();
    auto header = tk.create("canvas", c, {"-height", 45, "-highlightthickness", 0});
    auto names = tk.create("canvas", c, {"-width", 250, "-highlightthickness", 0});
    auto body = tk.create("canvas", c, {"-highlightthickness", 0});
    tk.grid(header, {"-row", 0, "-column", 1, "-sticky", "new"});
    tk.grid(names, {"-row", 1, "-column", 0, "-sticky", "ns"});
    tk.grid(body, {"-row", 1, "-column", 1, "-sticky", "nsew"});
    auto inner = [&](const std::string& canvas) {
        auto frame = tk.create("frame", canvas, {"-background", "white"});
        tk.call({canvas, "create", "window", 0, 0, "-window", frame, "-anchor", "nw"});
        return frame;
    };
    // Each canvas holds a single frame as a canvas window, and all the cells are gridded into that
    // frame.
    const auto hf = inner(header), nf = inner(names), bf = inner(body);
    for (int col = 0; col < model.column_count(); ++col) {
        const auto& h = model.heading(col);
        auto cell = tk.create("frame", hf, {"-width", w, "-height", 45, "-background", h.background,
                                            "-relief", "solid", "-borderwidth", 1});
        tk.grid(cell, {"-row", 0, "-column", col, "-sticky", "nw"});
        // Without this the cell would shrink to its labels and ignore the width and height it was
        // given.
        tk.call({"pack", "propagate", cell, 0});
        for (const auto& line : h.lines) {
            auto l = tk.create("label", cell, {"-text", line.text, "-font",
                                               f.app->font(line.size, line.bold), "-background",
                                               h.background});
            tk.pack(l, {"-side", "top"});
        }
    }
    for (int r = 0; r < model.row_count(); ++r) {
        const auto& row = model.row(r);
        auto cell = tk.create("frame", nf, {"-width", 250, "-height", 45, "-background", "white",
                                            "-relief", "solid", "-borderwidth", 1});
        tk.grid(cell, {"-row", r, "-column", 0, "-sticky", "nw"});
        tk.call({"pack", "propagate", cell, 0});
        auto l = tk.create("label", cell, {"-text", row.name + "\n(" + row.second_line + ")",
                                           "-font", f.app->font(9, true), "-background",
                                           row.background, "-foreground", row.foreground,
                                           "-anchor", "w", "-padx", 5});
        tk.pack(l, {"-fill", "both", "-expand", 1});
        for (int col = 0; col < model.column_count(); ++col) {
            const auto cell_model = model.cell(r, col);
            auto b = tk.create("frame", bf, {"-width", w, "-height", 45, "-background",
                                             cell_model.background, "-relief", "solid",
                                             "-borderwidth", 1});
            tk.grid(b, {"-row", r, "-column", col, "-sticky", "nw"});
            tk.call({"pack", "propagate", b, 0});
            // Cells without a tooltip stay a bare frame. Cells with one get a hover frame over the
            // whole cell and, with a symbol, a centred label, and both carry the tooltip.
            if (!cell_model.tooltip) continue;
            auto hover = tk.create("frame", b, {"-background", cell_model.background});
            tk.place(hover, {"-relwidth", 1, "-relheight", 1});
            f.app->create_tooltip(hover, *cell_model.tooltip);
            if (cell_model.symbol) {
                auto s = tk.create("label", b, {"-text", cell_model.symbol->text, "-font",
                                                f.app->font(12), "-foreground", "white",
                                                "-background", cell_model.background});
                tk.place(s, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
                f.app->create_tooltip(s, *cell_model.tooltip);
            }
        }
    }
    // The inner frames are laid out first, so that bbox all covers their full size when the scroll
    // regions are set.
    tk.call({"update", "idletasks"});
    for (const auto& canvas : {header, names, body})
        tk.configure(canvas, {"-scrollregion", tk.call_obj({canvas, "bbox", "all"})});
}

// Times the drawn view against the widget-per-cell grid, both for the first 50 people. For
// example, 20 ms against 1,400 ms prints a ratio of 70x. The resident figure measures only the
// widget grid. It ends with an empty grid area.
void yardstick() {
    auto& f = fixture();
    f.fetch(50);
    f.clear();
    f.root.update();
    auto start = Clock::now();
    f.build();
    const double canvas_ms = ms_since(start);
    f.clear();
    f.root.update();
    const double before = resident_mb();
    start = Clock::now();
    widget_per_cell_grid(f);
    f.root.update();
    const double widgets_ms = ms_since(start);
    const double widgets_mb = resident_mb() - before;
    std::printf("yardstick, 50 people x 366 days: drawn-in-view %.1f ms, widget per cell %.0f ms "
                "(+%.0f MB resident), ratio %.0fx\n",
                canvas_ms, widgets_ms, widgets_mb, widgets_ms / canvas_ms);
    f.clear();
    f.root.update();
}

// Number of elements in the Tcl list that the call returns.
std::size_t tcl_list_size(merido::tk::Interp& tk, std::initializer_list<merido::tk::Arg> args) {
    return tk.call_list(args).size();
}

// Each tick rebuilds the view through the application's own create_employee_list_view. After 20
// warm-up ticks it counts live callbacks, variables, Tcl commands, globals and resident memory. It
// prints those counts again after `ticks` more ticks, so anything that a rebuild creates and never
// frees shows as growth.
void refresh_ticks(int ticks) {
    auto& f = fixture();
    f.clear();
    auto tick = [&] {
        f.clear();
        f.app->create_employee_list_view();
        f.root.update();
    };
    for (int i = 0; i < 20; ++i) tick();  // let allocator pools and caches settle
    const auto callbacks = f.root.live_callbacks();
    const auto variables = f.root.live_variables();
    const auto commands = tcl_list_size(f.root, {"info", "commands"});
    const auto globals = tcl_list_size(f.root, {"info", "globals"});
    const double rss = resident_mb();
    const auto start = Clock::now();
    for (int i = 0; i < ticks; ++i) tick();
    std::printf("%d refresh ticks of the open year list view (1000 people), %.1f ms each: "
                "callbacks %zu -> %zu, variables %zu -> %zu, Tcl commands %zu -> %zu, "
                "globals %zu -> %zu, resident %.1f -> %.1f MB\n",
                ticks, ms_since(start) / ticks, callbacks, f.root.live_callbacks(), variables,
                f.root.live_variables(), commands, tcl_list_size(f.root, {"info", "commands"}),
                globals, tcl_list_size(f.root, {"info", "globals"}), rss, resident_mb());
}

}  // namespace

// Initialize takes the benchmark flags out of argv. The fixture is built before any benchmark
// runs. The yardstick and the refresh ticks run after all benchmarks, outside their timing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("resident at start: %.1f MB\n", resident_mb());
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    yardstick();
    refresh_ticks(1000);
    benchmark::Shutdown();
    return 0;
}
