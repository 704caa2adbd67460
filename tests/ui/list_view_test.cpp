// The employee list view on the timeline grid: the people of the user statement, headings,
// day cells, tooltips from the pointer, drawing only what shows, and bad names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "absence_test_helpers.h"
#include "screens/calendar/employee_list_view.h"
#include "screens/calendar/timeline_grid.h"

namespace merido::test {
namespace {

// The grid's three canvases in the order find_all returns them: heading strip, name column, day
// cells.
struct Canvases {
    std::string header, names, body;
};

class ListViewTest : public AbsenceTest {
protected:
    // The grid is built in a fresh frame inside the content frame, so rebuild() can destroy just
    // its children.
    void SetUp() override {
        AbsenceTest::SetUp();
        start_app();
        app->current_calendar = "Alle";
        app->current_view = "list";
        app->clear_content();
        container = tk->create("ttk::frame", app->content_frame);
        tk->pack(container, {"-fill", "both", "-expand", 1});
        app->grid_container = container;
    }

    // The name serves as both username and real name; missing optionals are sent as SQL NULL.
    // Returns the new id.
    std::int64_t add_user(const std::string& name, const std::optional<std::string>& department,
                          const std::optional<std::string>& manager_key = {},
                          std::optional<std::int64_t> team = {}) {
        db::Params params{name, name, company};
        params.push_back(department ? db::Param(*department) : db::Param(db::Null{}));
        params.push_back(manager_key ? db::Param(*manager_key) : db::Param(db::Null{}));
        params.push_back(team ? db::Param(*team) : db::Param(db::Null{}));
        app->db_execute(
            "INSERT INTO users (username, real_name, company_key, department, manager_key, "
            "manager_department_id) VALUES ($1, $2, $3, $4, $5, $6::integer) RETURNING id",
            params);
        return app->fetchone()->integer(0);
    }
    // Returns the team id, later stored as a user's manager_department_id.
    std::int64_t add_team(const std::string& name, const std::string& manager_key) {
        app->db_execute(
            "INSERT INTO manager_departments (manager_key, name, company_key) VALUES ($1, $2, $3) "
            "RETURNING id",
            {manager_key, name, company});
        return app->fetchone()->integer(0);
    }
    void add_department(const std::string& name, const std::string& color) {
        app->db_execute("INSERT INTO departments (name, color, company_key) VALUES ($1, $2, $3)",
                        {name, color, company});
    }

    // Old children go first, so canvases() finds exactly three after the new build.
    void rebuild() {
        for (const auto& child : tk->children(container)) tk->destroy(child);
        app->create_employee_list_view();
        ui->pump();
    }

    // Throws after recording the failed count, so callers never index a missing canvas.
    Canvases canvases() {
        const auto found = ui->find_all("Canvas", container);
        EXPECT_EQ(found.size(), 3u);
        if (found.size() != 3) throw std::runtime_error("no grid");
        return {found[0], found[1], found[2]};
    }
    // Keeps the canvas's stacking order, lowest first, so callers read items top to bottom as
    // drawn.
    std::vector<std::string> items(const std::string& canvas, const std::string& type) {
        std::vector<std::string> result;
        for (const auto& id : tk->call_list({canvas, "find", "all"}))
            if (tk->call({canvas, "type", id}) == type) result.push_back(id);
        return result;
    }
    // The first line of every name cell drawn, top to bottom.
    std::vector<std::string> names() {
        // Cuts at the first newline; a text without one is kept whole.
        std::vector<std::string> result;
        for (const auto& id : items(canvases().names, "text")) {
            const auto text = tk->call({canvases().names, "itemcget", id, "-text"});
            result.push_back(text.substr(0, text.find('\n')));
        }
        return result;
    }
    // Fill of the cell rectangle under canvas point (x, y).
    std::string fill_at(const std::string& canvas, double x, double y) {
        for (const auto& id : tk->call_list({canvas, "find", "overlapping", x, y, x, y}))
            if (tk->call({canvas, "type", id}) == "rectangle")
                return tk->call({canvas, "itemcget", id, "-fill"});
        return "<none>";
    }
    std::vector<std::string> texts_at(const std::string& canvas, double x, double y) {
        std::vector<std::string> result;
        for (const auto& id : tk->call_list({canvas, "find", "overlapping", x, y, x, y}))
            if (tk->call({canvas, "type", id}) == "text")
                result.push_back(tk->call({canvas, "itemcget", id, "-text"}));
        return result;
    }
    // The first fraction of the xview or yview, the share of the scroll region left or above the
    // view.
    double view_first(const std::string& canvas, const char* view) {
        return std::stod(tk->call_list({canvas, view}).at(0));
    }
    // The tooltip windows open below the body canvas, with their label texts.
    std::vector<std::string> tooltips() {
        // Only Label widgets below the body canvas count as open tooltips.
        std::vector<std::string> result;
        for (const auto& w : ui->widgets(canvases().body))
            if (ui->widget_class(w) == "Label") result.push_back(ui->text(w));
        return result;
    }
    // The coordinates are window coordinates; pumping runs the motion handler before the test
    // reads tooltips.
    void move_pointer(const std::string& canvas, int x, int y) {
        tk->call({"event", "generate", canvas, "<Motion>", "-x", x, "-y", y});
        ui->pump();
    }

    static db::Row row(std::vector<db::Cell> cells) { return db::Row{std::move(cells)}; }

    std::string container;
};

TEST_F(ListViewTest, FiltersAndSortBoxChooseAndOrderThePeople) {
    // Berta is in team Nord of MK-1, Anton has only a department, Cäsar has none, Dora is Technik
    // under MK-2.
    add_department("Technik", "#1abc9c");
    const auto nord = add_team("Nord", "MK-1");
    add_user("Berta", "Technik", "MK-1", nord);
    add_user("Anton", "Vertrieb", "MK-1");
    add_user("Cäsar", std::nullopt, "MK-2");
    add_user("Dora", "Technik", "MK-2");
    // Made in the content frame, outside the grid container, so rebuild() does not destroy it.
    const auto sort_box = tk->create("ttk::combobox", app->content_frame,
                                     {"-values", tk::list_obj({"Name (A-Z)", "Name (Z-A)",
                                                               "Team/Abt. (A-Z)"})});
    struct Case {
        std::string department;
        std::optional<std::string> manager_key;
        std::optional<std::int64_t> team;
        std::string sort;  // "" leaves the sort box out
        std::vector<std::string> expected;
    };
    // Team/Abt. sorts by the second line: Nord, Technik, Vertrieb, and Cäsar's "-" last. Without a
    // sort box the order is by name, as in the first case.
    const Case cases[] = {
        {"Alle Abteilungen", {}, {}, "", {"Anton", "Berta", "Cäsar", "Dora"}},
        {"Alle Abteilungen", {}, {}, "Name (Z-A)", {"Dora", "Cäsar", "Berta", "Anton"}},
        {"Alle Abteilungen", {}, {}, "Team/Abt. (A-Z)", {"Berta", "Dora", "Anton", "Cäsar"}},
        {"Technik", {}, {}, "Name (A-Z)", {"Berta", "Dora"}},
        {"Alle Abteilungen", "MK-1", {}, "Name (A-Z)", {"Anton", "Berta"}},
        {"Technik", "MK-2", {}, "Name (A-Z)", {"Dora"}},
        {"Alle Abteilungen", "MK-1", nord, "Name (A-Z)", {"Berta"}},
    };
    for (const auto& c : cases) {
        app->cal_filter_dept = c.department;
        app->cal_filter_manager_key = c.manager_key;
        app->cal_filter_team_id = c.team;
        // An empty name means no sort box, so the view uses its default order.
        app->list_sort_combo = c.sort.empty() ? std::string() : sort_box;
        if (!c.sort.empty()) tk->call({sort_box, "set", c.sort});
        rebuild();
        EXPECT_EQ(names(), c.expected) << c.department << " " << c.sort;
    }
    // Second lines and name colours of the last unfiltered build.
    app->cal_filter_dept = "Alle Abteilungen";
    app->cal_filter_manager_key.reset();
    app->cal_filter_team_id.reset();
    app->list_sort_combo.clear();
    rebuild();
    const auto c = canvases();
    std::vector<std::string> lines;
    for (const auto& id : items(c.names, "text"))
        lines.push_back(tk->call({c.names, "itemcget", id, "-text"}));
    // The second line is the team when there is one, otherwise the department, otherwise "-".
    EXPECT_EQ(lines, (std::vector<std::string>{"Anton\n(Vertrieb)", "Berta\n(Nord)",
                                               "Cäsar\n(-)", "Dora\n(Technik)"}));
    // Rows are 45 pixels high, so y 22 is row 0's centre and 67 row 1's. Berta's fill follows her
    // department Technik, not her team.
    EXPECT_EQ(fill_at(c.names, 100, 22), "#95a5a6");
    EXPECT_EQ(fill_at(c.names, 100, 45 + 22), "#1abc9c");
}

TEST_F(ListViewTest, OneBuildSendsTheUserStatementAndAtMostTheAbsenceQuery) {
    add_user("Anna", "Technik");
    // Counts statements on the raw connection during one build: the user statement and at most one
    // absence query.
    StatementCounter counter(app->session().raw_connection());
    rebuild();
    EXPECT_GE(counter.count(), 1);
    EXPECT_LE(counter.count(), 2);
}

TEST_F(ListViewTest, WithoutPeopleTheCornerAndTheWholeHeaderStripStillShow) {
    app->list_view_scope = "month";
    app->current_year = 2024;
    app->current_month = 2;
    rebuild();
    const auto c = canvases();
    EXPECT_TRUE(ui->find("Label", "Mitarbeiter", container));
    // February 2024 has 29 days of 35 pixels, 1015 wide; the strip is 45 high.
    EXPECT_EQ(tk->cget(c.header, "-scrollregion"), "0 0 1015 45");  // 29 days of 35 pixels
    EXPECT_EQ(items(c.header, "rectangle").size(), 29u);
    EXPECT_EQ(fill_at(c.header, 17, 20), "#d6eaf8");  // Thursday 1 February 2024
    // x 87 is the centre of the third day, a Saturday, which gets a different fill from the first.
    EXPECT_EQ(fill_at(c.header, 2 * 35 + 17, 20), "#bdc3c7");
    // y 8 is near the top of the heading, where the day number is drawn.
    EXPECT_EQ(texts_at(c.header, 17, 8), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(tk->call_list({c.names, "find", "all"}).empty());
    EXPECT_TRUE(tk->call_list({c.body, "find", "all"}).empty());
}

TEST_F(ListViewTest, DaysAreColouredByReasonWithTheHouseAndTooltipsFromThePointer) {
    app->list_view_scope = "month";
    app->current_year = 2025;
    app->current_month = 3;
    // The fifth column is the name cell's fill; Ben leaves every optional column empty.
    const std::vector<db::Row> users{row({"1", "Anna", "Technik", std::nullopt, "#ecf0f1"}),
                                     row({"2", "Ben", std::nullopt, std::nullopt, std::nullopt})};
    const std::vector<db::Row> absences{
        row({"Anna", "28.02.2025", "03.03.2025", "Urlaub"}),
        row({"Anna", "05.03.2025", "05.03.2025", "Homeoffice"}),
        row({"Anna", "31.04.2025", "31.03.2025", "Urlaub"}),  // does not read: left out
        row({"Ben", "09.03.2025", "09.03.2025", "Krankheit"}),
        row({"Ben", "10.03.2025", "10.03.2025", "Sabbatical"}),
    };
    const auto h = calendar::build_employee_list_view(*app, users, absences);
    ui->pump();
    // Centre of a day cell: 35 wide, 45 high, so row 1, day 9 is (8 × 35 + 17, 45 + 22) = (297,
    // 67).
    auto centre = [](int row, int day) { return std::pair{(day - 1) * 35 + 17, row * 45 + 22}; };
    struct Case {
        int row, day;
        const char* fill;
    };
    // 1 and 9 March 2025 are weekend days, yet they show their reason's fill: absences win over
    // the weekend fill. Anna's stretch from 28 February is clipped to days 1 to 3; an unknown
    // reason gets its own fill.
    const Case cases[] = {
        {0, 1, "#f39c12"}, {0, 3, "#f39c12"}, {0, 4, "white"},   {0, 5, "#3498db"},
        {0, 8, "#f2f3f4"}, {0, 31, "white"},  {1, 9, "#e74c3c"}, {1, 10, "#ccc"},
        {1, 15, "#f2f3f4"},
    };
    for (const auto& c : cases) {
        const auto [x, y] = centre(c.row, c.day);
        EXPECT_EQ(fill_at(h.body_canvas, x, y), c.fill) << c.row << " " << c.day;
    }
    const auto [hx, hy] = centre(0, 5);
    const auto house = texts_at(h.body_canvas, hx, hy);
    // Asserted because the next lines rely on this cell holding exactly one text, the symbol.
    ASSERT_EQ(house, (std::vector<std::string>{"\xF0\x9F\x8F\xA0"}));
    // Takes the first text on the body canvas, which relies on the symbol being drawn before any
    // other text.
    const auto symbol = items(h.body_canvas, "text").at(0);
    EXPECT_EQ(tk->call({h.body_canvas, "itemcget", symbol, "-fill"}), "white");
    EXPECT_EQ(fill_at(h.name_canvas, 100, 22), "#ecf0f1");
    EXPECT_EQ(tk->call({h.name_canvas, "itemcget", items(h.name_canvas, "text").at(0), "-fill"}),
              "black");

    // Each move replaces the tooltip; a free cell shows none, and leaving the canvas closes an
    // open one.
    move_pointer(h.body_canvas, hx, hy);
    EXPECT_EQ(tooltips(), (std::vector<std::string>{"Anna: Homeoffice"}));
    const auto [kx, ky] = centre(1, 9);
    move_pointer(h.body_canvas, kx, ky);
    EXPECT_EQ(tooltips(), (std::vector<std::string>{"Ben: Krankheit"}));
    const auto [fx, fy] = centre(1, 11);
    move_pointer(h.body_canvas, fx, fy);
    EXPECT_TRUE(tooltips().empty());
    move_pointer(h.body_canvas, kx, ky);
    tk->call({"event", "generate", h.body_canvas, "<Leave>"});
    ui->pump();
    EXPECT_TRUE(tooltips().empty());
}

TEST_F(ListViewTest, BadNamesAreDrawnAsTextAndRunNothing) {
    app->list_view_scope = "month";
    app->current_year = 2025;
    app->current_month = 3;
    // The names hold quotes, brackets, braces, a dollar sign and multi-byte text; each must come
    // out as typed, and ::pwned must never be set.
    const std::vector<std::string> bad{"O'Neil \"Q\" \\n", "[set ::pwned 1]", "{unbalanced",
                                       "$env(HOME); exit", "Haus \xF0\x9F\x8F\xA0 Maus"};
    std::vector<db::Row> users, absences;
    for (const auto& name : bad) {
        // The name is also the department, so the second line repeats it in brackets.
        users.push_back(row({"1", name, name, std::nullopt, std::nullopt}));
        absences.push_back(row({name, "03.03.2025", "03.03.2025", "Urlaub"}));
    }
    const auto h = calendar::build_employee_list_view(*app, users, absences);
    ui->pump();
    std::vector<std::string> drawn;
    for (const auto& id : items(h.name_canvas, "text"))
        drawn.push_back(tk->call({h.name_canvas, "itemcget", id, "-text"}));
    ASSERT_EQ(drawn.size(), bad.size());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(drawn[i], bad[i] + "\n(" + bad[i] + ")");
        // x 87 is day 3, where every absence lies; row i is at y i × 45 + 22.
        move_pointer(h.body_canvas, 2 * 35 + 17, static_cast<int>(i) * 45 + 22);
        EXPECT_EQ(tooltips(), (std::vector<std::string>{bad[i] + ": Urlaub"}));
    }
    EXPECT_EQ(tk->call({"info", "exists", "::pwned"}), "0");
}

TEST_F(ListViewTest, ALongNameEndsAtTheCellEdgeAndRowsStay45High) {
    app->list_view_scope = "month";
    const std::string long_name(200, 'W');
    const auto h = calendar::build_employee_list_view(
        *app, {row({"1", long_name, "Technik", std::nullopt, std::nullopt}),
               row({"2", "Kurz", "Technik", std::nullopt, std::nullopt})},
        {});
    ui->pump();
    // The name column keeps 250 pixels and the heading 45, whatever the name's length.
    EXPECT_EQ(tk->call({"winfo", "width", h.name_canvas}), "250");
    EXPECT_EQ(tk->call({"winfo", "height", h.header_canvas}), "45");
    const auto all = tk->call_list({h.name_canvas, "find", "all"});
    // Three items per row, two rows.
    ASSERT_EQ(all.size(), 6u);
    // Per row: background, text, then the border drawn over the text's overflow.
    EXPECT_EQ(tk->call({h.name_canvas, "type", all[1]}), "text");
    EXPECT_EQ(tk->call({h.name_canvas, "type", all[2]}), "rectangle");
    // The border sits one pixel inside the 250 × 45 cell; the second row starts at 45.
    EXPECT_EQ(tk->call({h.name_canvas, "coords", all[2]}), "0.0 0.0 249.0 44.0");
    EXPECT_EQ(tk->call({h.name_canvas, "coords", all[5]}), "0.0 45.0 249.0 89.0");
}

TEST_F(ListViewTest, AThousandPeopleOfAYearDrawOnlyWhatShowsAndScrollTogether) {
    app->list_view_scope = "year";
    app->current_year = 2024;
    std::vector<db::Row> users, absences;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Person %04d", i);
        users.push_back(row({std::to_string(i), name, "Technik", std::nullopt, std::nullopt}));
        absences.push_back(row({name, "01.06.2024", "02.06.2024", "Homeoffice"}));
    }
    const auto h = calendar::build_employee_list_view(*app, users, absences);
    ui->pump();
    // 2024 has 366 days of 25 pixels, 9150 wide; 1000 rows of 45 make 45000 high.
    EXPECT_EQ(tk->cget(h.body_canvas, "-scrollregion"), "0 0 9150 45000");
    EXPECT_EQ(tk->cget(h.name_canvas, "-scrollregion"), "0 0 250 45000");
    EXPECT_EQ(tk->cget(h.header_canvas, "-scrollregion"), "0 0 9150 45");
    const int width = tk->call_int({"winfo", "width", h.body_canvas});
    const int height = tk->call_int({"winfo", "height", h.body_canvas});
    // Cells of 25 × 45 that fit in the body, rounded up each way, bound how many can be drawn.
    const auto visible = static_cast<std::size_t>(std::ceil(width / 25.0) * std::ceil(height / 45.0));
    EXPECT_LE(items(h.body_canvas, "rectangle").size(), visible);
    EXPECT_GT(items(h.body_canvas, "rectangle").size(), 0u);

    // The scrollbars move both panes of their direction by the same amount; the corner stays.
    const auto corner_y = tk->call({"winfo", "y", ui->get("Label", "Mitarbeiter", container)});
    tk->call({h.vertical_scrollbar, "set", 0, 0});  // the command is what the scrollbar calls
    // Calls the scrollbar's own command with moveto, as dragging it would.
    tk->call_obj({tk::Obj(Tcl_NewStringObj(tk->cget(h.vertical_scrollbar, "-command").c_str(),
                                           -1)),
                  "moveto", "0.5"});
    tk->call_obj({tk::Obj(Tcl_NewStringObj(tk->cget(h.horizontal_scrollbar, "-command").c_str(),
                                           -1)),
                  "moveto", "0.4"});
    ui->pump();
    EXPECT_DOUBLE_EQ(view_first(h.body_canvas, "yview"), view_first(h.name_canvas, "yview"));
    EXPECT_DOUBLE_EQ(view_first(h.body_canvas, "xview"), view_first(h.header_canvas, "xview"));
    EXPECT_NEAR(view_first(h.body_canvas, "yview"), 0.5, 0.001);
    EXPECT_NEAR(view_first(h.body_canvas, "xview"), 0.4, 0.001);
    EXPECT_EQ(tk->call({"winfo", "y", ui->get("Label", "Mitarbeiter", container)}), corner_y);
    // The rows now in view are the ones drawn, in both panes.
    EXPECT_EQ(names().front(), "Person 0500");
    const double top = std::stod(tk->call({h.body_canvas, "canvasy", 0}));
    const double left = std::stod(tk->call({h.body_canvas, "canvasx", 0}));
    EXPECT_NE(fill_at(h.body_canvas, left + 5, top + 5), "<none>");
    // Row 0, day 1, drawn before scrolling, is no longer on the canvas.
    EXPECT_EQ(fill_at(h.body_canvas, 5, 5), "<none>");  // the old corner is gone
    EXPECT_LE(items(h.body_canvas, "rectangle").size(), visible + 66);

    // The wheel scrolls three rows; the view report draws them.
    tk->call({"event", "generate", h.body_canvas, "<Button-5>"});
    ui->pump();
    // One wheel step down moves 3 × 45 = 135 pixels, and the name pane follows.
    EXPECT_NEAR(std::stod(tk->call({h.name_canvas, "canvasy", 0})), top + 135, 1);
    EXPECT_DOUBLE_EQ(view_first(h.body_canvas, "yview"), view_first(h.name_canvas, "yview"));
}

TEST_F(ListViewTest, EnlargingTheWindowDrawsMoreButKeepsTheFrozenSizes) {
    app->list_view_scope = "year";
    std::vector<db::Row> users;
    for (int i = 0; i < 60; ++i)
        users.push_back(row({std::to_string(i), "P" + std::to_string(i), std::nullopt,
                             std::nullopt, std::nullopt}));
    // Sets a small window first, then a larger one, so the larger window shows more cells.
    tk->call({"wm", "geometry", ".", "900x650"});
    const auto h = calendar::build_employee_list_view(*app, users, {});
    ui->pump();
    const auto before = items(h.body_canvas, "rectangle").size();
    tk->call({"wm", "geometry", ".", "1400x950"});
    ui->pump();
    EXPECT_GT(items(h.body_canvas, "rectangle").size(), before);
    EXPECT_EQ(tk->call({"winfo", "width", h.name_canvas}), "250");
    EXPECT_EQ(tk->call({"winfo", "height", h.header_canvas}), "45");
    EXPECT_EQ(tk->call({"winfo", "width", h.corner}), "250");
}

TEST_F(ListViewTest, RebuildingLeaksNoCommandsVariablesOrWindows) {
    add_user("Anna", "Technik");
    app->list_view_scope = "year";
    rebuild();
    const auto callbacks = tk->live_callbacks();
    const auto variables = tk->live_variables();
    const auto commands = tk->call_list({"info", "commands"}).size();
    const auto widgets = ui->widgets(".").size();
    // Moving the pointer before each rebuild opens a tooltip, so its windows and callbacks must go
    // too.
    for (int i = 0; i < 20; ++i) {
        move_pointer(canvases().body, 5, 5);
        rebuild();
    }
    // After 20 rebuilds the counts of callbacks, variables, commands and widgets equal those after
    // the first.
    EXPECT_EQ(tk->live_callbacks(), callbacks);
    EXPECT_EQ(tk->live_variables(), variables);
    EXPECT_EQ(tk->call_list({"info", "commands"}).size(), commands);
    EXPECT_EQ(ui->widgets(".").size(), widgets);
}

}  // namespace
}  // namespace merido::test
