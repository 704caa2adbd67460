// On a high-density display the fixed pixel sizes grow with the fonts, so nothing is clipped.
#include <gtest/gtest.h>

#include <cmath>

#include "core/dates.h"
#include "manager_test_helpers.h"

namespace merido::test {
namespace {

class DisplayScaleTest : public ManagerTest {
protected:
    // Tk keeps the scaling with the display connection, which outlives this test's interpreter.
    void SetUp() override {
        ManagerTest::SetUp();
        scaling_before = tk->call({"tk", "scaling"});
    }
    void TearDown() override {
        if (tk && !scaling_before.empty()) tk->call({"tk", "scaling", scaling_before});
        ManagerTest::TearDown();
    }
    // What Tk reports on a 192-dpi display.
    void double_density() { tk->call({"tk", "scaling", 192.0 / 72.0}); }

    std::string size_of(const std::string& window) {
        ui->pump();
        const std::string geometry = tk->call({"wm", "geometry", window});
        return geometry.substr(0, geometry.find('+'));
    }
    int winfo(const char* what, const std::string& window) {
        return tk->call_int({"winfo", what, window});
    }

    // Every button, entry and drop-down below `root` is shown at its full requested size and
    // lies wholly inside its top-level window.
    void expect_nothing_clipped(const std::string& root) {
        ui->pump();
        int checked = 0;
        for (const auto& w : ui->widgets(root)) {
            const std::string cls = ui->widget_class(w);
            if (cls != "TButton" && cls != "TEntry" && cls != "TCombobox") continue;
            ++checked;
            ASSERT_EQ(winfo("ismapped", w), 1) << w;
            EXPECT_GE(winfo("width", w), winfo("reqwidth", w)) << w;
            EXPECT_GE(winfo("height", w), winfo("reqheight", w)) << w;
            const std::string top = tk->call({"winfo", "toplevel", w});
            EXPECT_GE(winfo("rootx", w), winfo("rootx", top)) << w;
            EXPECT_GE(winfo("rooty", w), winfo("rooty", top)) << w;
            EXPECT_LE(winfo("rootx", w) + winfo("width", w),
                      winfo("rootx", top) + winfo("width", top))
                << w << " " << ui->text(w);
            EXPECT_LE(winfo("rooty", w) + winfo("height", w),
                      winfo("rooty", top) + winfo("height", top))
                << w << " " << ui->text(w);
        }
        EXPECT_GT(checked, 0) << "nothing to check below " << root;
    }

    // Every text drawn on a timeline canvas lies inside the cell (cell_width × cell_height) that
    // holds its middle.
    void expect_texts_inside_cells(const std::string& canvas, int cell_width, int cell_height) {
        int checked = 0;
        for (const auto& id : tk->call_list({canvas, "find", "all"})) {
            if (tk->call({canvas, "type", id}) != "text") continue;
            ++checked;
            const auto box = tk->call_list({canvas, "bbox", id});
            ASSERT_EQ(box.size(), 4u);
            const double x0 = std::stod(box[0]), y0 = std::stod(box[1]);
            const double x1 = std::stod(box[2]), y1 = std::stod(box[3]);
            const double left = std::floor((x0 + x1) / 2 / cell_width) * cell_width;
            const double top = std::floor((y0 + y1) / 2 / cell_height) * cell_height;
            const std::string what = tk->call({canvas, "itemcget", id, "-text"});
            // Tk's bbox of a text reaches one pixel beyond the glyphs on each side.
            EXPECT_GE(x0 + 1, left) << what;
            EXPECT_LE(x1 - 1, left + cell_width) << what;
            EXPECT_GE(y0 + 1, top) << what;
            EXPECT_LE(y1 - 1, top + cell_height) << what;
        }
        EXPECT_GT(checked, 0) << "no text on " << canvas;
    }

    struct Canvases {
        std::string header, names, body;
    };
    Canvases canvases(const std::string& container) {
        const auto found = ui->find_all("Canvas", container);
        if (found.size() != 3) throw std::runtime_error("no timeline grid");
        return {found[0], found[1], found[2]};
    }
    // Checks a timeline grid drawn at double density with columns of `column_width` pixels at
    // the ordinary density.
    void expect_timeline_doubled(const std::string& container, int column_width) {
        ui->pump();
        const auto c = canvases(container);
        EXPECT_EQ(winfo("height", c.header), 2 * 45);
        EXPECT_EQ(winfo("width", c.names), 2 * 250);
        const auto region = tk->call_list({c.body, "cget", "-scrollregion"});
        EXPECT_EQ(std::stoi(region.at(2)) % (2 * column_width), 0);
        EXPECT_GT(std::stoi(region.at(3)), 0);
        EXPECT_EQ(std::stoi(region.at(3)) % (2 * 45), 0);
        expect_texts_inside_cells(c.header, 2 * column_width, 2 * 45);
        expect_texts_inside_cells(c.names, 2 * 250, 2 * 45);
    }

    std::string scaling_before;
};

TEST_F(DisplayScaleTest, OrdinaryDisplayKeepsTheExactSizes) {
    tk->call({"font", "configure", "TkTooltipFont", "-size", -12});
    start_app();
    EXPECT_EQ(tk->call({"font", "configure", "TkTooltipFont", "-size"}), "-12");
    EXPECT_DOUBLE_EQ(app->ui_scale, 1.0);
    EXPECT_EQ(size_of("."), "1400x950");
    EXPECT_EQ(tk->call({"wm", "minsize", "."}), "800 600");
    EXPECT_EQ(tk->call({"ttk::style", "configure", "Treeview", "-rowheight"}), "30");
    ASSERT_TRUE(app->brand_logo_tk);
    EXPECT_EQ(app->brand_logo_tk->width(), 150);
    EXPECT_EQ(app->brand_logo_tk->height(), 66);
    const auto bar = tk->create("ttk::scrollbar", ".");
    EXPECT_EQ(winfo("reqwidth", bar), 14);
}

TEST_F(DisplayScaleTest, DoubleDensityDoublesWindowAndDialogSizes) {
    double_density();
    // A toolkit font in pixels, as some builds give them; one in points grows by itself.
    tk->call({"font", "configure", "TkTooltipFont", "-size", -12});
    tk->call({"font", "configure", "TkDefaultFont", "-size", 10});
    start_app();
    EXPECT_EQ(tk->call({"font", "configure", "TkTooltipFont", "-size"}), "-24");
    EXPECT_EQ(tk->call({"font", "configure", "TkDefaultFont", "-size"}), "10");
    EXPECT_DOUBLE_EQ(app->ui_scale, 2.0);
    EXPECT_EQ(size_of("."), "2800x1900");
    EXPECT_EQ(tk->call({"wm", "minsize", "."}), "1600 1200");
    const std::string dialog = tk->create("toplevel", ".");
    app->center_window(dialog, 400, 300);
    EXPECT_EQ(size_of(dialog), "800x600");
    EXPECT_EQ(app->px(45), 90);
    EXPECT_EQ(app->px(0, 20), "0 40");
    ASSERT_TRUE(app->brand_logo_tk);
    EXPECT_EQ(app->brand_logo_tk->width(), 300);
    EXPECT_EQ(app->brand_logo_tk->height(), 132);
    // Table rows grow with the display, so a row's text is not cut at the bottom.
    EXPECT_EQ(tk->call({"ttk::style", "configure", "Treeview", "-rowheight"}), "60");
    const auto table_font = tk->call({"ttk::style", "lookup", "Treeview", "-font"});
    EXPECT_LE(tk->call_int({"font", "metrics", table_font, "-linespace"}), 60);
    // The theme's own arrows grow too.
    const auto bar = tk->create("ttk::scrollbar", ".");
    EXPECT_EQ(winfo("reqwidth", bar), 28);
}

TEST_F(DisplayScaleTest, CalendarViewsFitAtDoubleDensity) {
    double_density();
    start_as_manager();
    const auto anna = add_person("Anna Lang");
    // Today, in the month and year every view starts with.
    const auto today = core::format_date(core::today_local());
    insert_absence(anna, today, today);
    struct Case {
        const char* view;
        const char* calendar;
        const char* scope;
        int column_width;  // at the ordinary density; 0 for the month and year grids
    };
    const Case cases[] = {
        {"month", "Büro", "month", 0},
        {"year", "Büro", "month", 0},
        {"list", "Alle", "month", 35},
        {"list", "Alle", "year", 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.calendar + " " + c.scope);
        app->list_view_scope = c.scope;
        app->show_calendar(c.view, c.calendar);
        expect_nothing_clipped(app->content_frame);
        if (c.column_width) expect_timeline_doubled(app->grid_container, c.column_width);
    }
}

TEST_F(DisplayScaleTest, WeeklyOverviewFitsAtDoubleDensity) {
    double_density();
    start_as_manager();
    const auto team = add_team("Montage");
    for (const char* name : {"Anna Lang", "Bert Kurz", "Clara Mittel"}) add_person(name, team);
    app->show_manager_absence_overview();
    expect_nothing_clipped(app->content_frame);
    expect_timeline_doubled(app->table_container, 55);
}

TEST_F(DisplayScaleTest, DialogsFitAtDoubleDensity) {
    double_density();
    start_as_manager();
    app->current_user->role = "admin";
    const auto check = [this](const char* name, auto open) {
        SCOPED_TRACE(name);
        const auto window = opened_window(open);
        expect_nothing_clipped(window);
        tk->destroy(window);
    };
    check("admin overview", [this] { app->show_admin_absence_overview(); });
    check("home-office series", [this] { app->open_homeoffice_series_dialog(); });
    check("password", [this] { app->user_change_password_dialog(); });
    check("employee", [this] { app->create_employee_dialog("."); });
}

}  // namespace
}  // namespace merido::test
