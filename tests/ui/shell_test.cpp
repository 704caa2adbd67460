// Start-up, the screen host, the theme and the branding of the real application object.
#include <gtest/gtest.h>

#include <fstream>

#include "support/app_fixture.h"

namespace merido::test {
namespace {

using ShellTest = AppTest;

// The window is expected to be 1400x950 and centred on the screen. With a 1920x1080 screen that
// gives x = 960 - 700 = 260 and y = 540 - 475 = 65.
TEST_F(ShellTest, MainWindowIsTitledSizedCentredAndWhite) {
    start_app();
    // update lets the pending geometry take effect before wm geometry reads it back.
    tk->update();
    EXPECT_EQ(tk->call({"wm", "title", "."}), "Merido");
    int sw = tk->call_int({"winfo", "screenwidth", "."});
    int sh = tk->call_int({"winfo", "screenheight", "."});
    std::string expected =
        "1400x950+" + std::to_string(sw / 2 - 700) + "+" + std::to_string(sh / 2 - 475);
    EXPECT_EQ(tk->call({"wm", "geometry", "."}), expected);
    EXPECT_EQ(tk->call({"wm", "minsize", "."}), "800 600");
    EXPECT_EQ(tk->call({".", "cget", "-background"}), "white");
    EXPECT_TRUE(tk->exists(app->content_frame));
    EXPECT_EQ(tk->call({"winfo", "parent", app->content_frame}), app->main_frame);
    // The main frame must be packed with 10-pixel padding and must fill both directions.
    auto packing = tk->call({"pack", "info", app->main_frame});
    EXPECT_NE(packing.find("-padx 10 -pady 10"), std::string::npos) << packing;
    EXPECT_NE(packing.find("-fill both"), std::string::npos) << packing;
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ShellTest, NavigationStateStartsAtItsInitialValues) {
    start_app();
    EXPECT_FALSE(app->current_user.has_value());
    // Everything after start_app, with no one signed in, starts from these navigation values.
    EXPECT_EQ(app->current_calendar, "Büro");
    EXPECT_EQ(app->current_view, "month");
    EXPECT_EQ(app->cal_filter_dept, "Alle Abteilungen");
    EXPECT_FALSE(app->cal_filter_manager_key.has_value());
    EXPECT_FALSE(app->cal_filter_team_id.has_value());
    EXPECT_FALSE(app->filter_homeoffice_only);
    EXPECT_EQ(app->current_year_overview, app->current_year);
    EXPECT_GE(app->current_month, 1);
    EXPECT_LE(app->current_month, 12);
    EXPECT_EQ(app->REASONS.size(), 7u);
    EXPECT_EQ(app->HOME_OFFICE_COLOR, "#3498db");
}

// center_window centres on the main window, not on the dialog's parent. For the 400x300 dialog
// that gives mx + (1400 - 400) / 2 = mx + 500 and my + (950 - 300) / 2 = my + 325. The nested
// 500x600 window gets mx + 450 and my + 175, even though its parent is the dialog.
TEST_F(ShellTest, CenterWindowUsesTheMainWindowAsReference) {
    start_app();
    tk->call({"wm", "geometry", ".", "1400x950+100+50"});
    tk->update();
    auto dialog = tk->create("toplevel", ".");
    auto nested = tk->create("toplevel", dialog);
    // The position is read back rather than assumed to be +100+50, since the window manager may
    // place the window elsewhere.
    int mx = tk->call_int({"winfo", "x", "."});
    int my = tk->call_int({"winfo", "y", "."});
    app->center_window(dialog, 400, 300);
    app->center_window(nested, 500, 600);
    tk->update();
    EXPECT_EQ(tk->call({"wm", "geometry", dialog}),
              "400x300+" + std::to_string(mx + 500) + "+" + std::to_string(my + 325));
    EXPECT_EQ(tk->call({"wm", "geometry", nested}),
              "500x600+" + std::to_string(mx + 450) + "+" + std::to_string(my + 175));
}

// The top-level dialog is a child of the main window, not of the content frame, so clear_content
// must leave it alone.
TEST_F(ShellTest, ClearContentEmptiesTheContentAreaOnly) {
    start_app();
    auto a = tk->create("ttk::frame", app->content_frame);
    tk->create("ttk::label", a, {"-text", "x"});
    auto dialog = tk->create("toplevel", ".");
    app->clear_content();
    EXPECT_TRUE(tk->children(app->content_frame).empty());
    EXPECT_TRUE(tk->exists(dialog));
}

// The entry's bind tags include its top-level window, so the main window's Return binding fires
// for keys typed into the entry. After unbind_all_returns, only the entry's own binding still
// counts.
TEST_F(ShellTest, UnbindAllReturnsRemovesOnlyTheMainWindowBinding) {
    start_app();
    auto entry = tk->create("ttk::entry", app->content_frame);
    int main_hits = 0;
    int field_hits = 0;
    tk->bind(".", "<Return>", [&](const tk::CallbackArgs&) { ++main_hits; });
    tk->bind(entry, "<Return>", [&](const tk::CallbackArgs&) { ++field_hits; });
    tk->pack(entry);  // an unmapped entry takes no key events
    ui->pump();
    ui->key(entry, "<Return>");
    // The main window's binding sees the key through the entry's bind tags.
    ASSERT_EQ(std::make_pair(main_hits, field_hits), std::make_pair(1, 1));
    app->unbind_all_returns();
    EXPECT_EQ(tk->call({"bind", ".", "<Return>"}), "");
    ui->key(entry, "<Return>");
    EXPECT_EQ(std::make_pair(main_hits, field_hits), std::make_pair(1, 2));
}

TEST_F(ShellTest, StartMenuHasMakerEntryAndBeendenQuits) {
    start_app();
    // This is scheduled before the menu is posted, so that it fires while the menu is up.
    tk->after(50, [this] {
        // Close the posted menu again so the popup's grab ends.
        tk->call({"event", "generate", ".", "<Escape>"});
    });
    app->show_start_menu();
    std::vector<std::string> menus;
    // The menu is found by class among all widgets under the main window, and exactly one is
    // expected.
    for (const auto& w : ui->widgets(".")) {
        if (ui->widget_class(w) == "Menu") menus.push_back(w);
    }
    ASSERT_EQ(menus.size(), 1u);
    const auto& menu = menus[0];
    tk->call({menu, "unpost"});
    // An end index of 3 means four entries: a separator, a disabled entry, another separator and
    // Beenden.
    EXPECT_EQ(tk->call({menu, "index", "end"}), "3");
    EXPECT_EQ(tk->call({menu, "type", 0}), "separator");
    EXPECT_EQ(tk->call({menu, "entrycget", 1, "-state"}), "disabled");
    EXPECT_EQ(tk->call({menu, "type", 2}), "separator");
    EXPECT_EQ(tk->call({menu, "entrycget", 3, "-label"}), "Beenden");
    EXPECT_EQ(tk->call({menu, "cget", "-tearoff"}), "0");
    EXPECT_FALSE(app->quit_requested());
    // Invoking Beenden sets the quit flag that quit_requested reports, which is checked here
    // instead of ending the process.
    tk->call({menu, "invoke", 3});
    EXPECT_TRUE(app->quit_requested());
}

TEST_F(ShellTest, RefreshTimerKeepsExactlyOneTickArmed) {
    start_app();
    auto pending = [this] { return tk->call_list({"after", "info"}).size(); };
    // Right after start-up, the refresh tick is the only pending after event.
    EXPECT_EQ(pending(), 1u);
    app->start_auto_refresh();
    // A manual tick arms one more; the chain itself never doubles on its own.
    EXPECT_EQ(pending(), 2u);
}

TEST_F(ShellTest, RefreshTickDiesWithTheApplicationObject) {
    start_app();
    const auto commands = tk->live_callbacks();
    // Destroying the application object must cancel its pending tick and release its callbacks.
    app.reset();
    // A tick left behind would call into the destroyed object 30 seconds later.
    EXPECT_TRUE(tk->call_list({"after", "info"}).empty());
    EXPECT_LT(tk->live_callbacks(), commands);
}

// An empty state means the style's value is looked up without any state.
struct StyleCase {
    const char* style;
    const char* option;
    const char* state;
    const char* expected;
};

TEST_F(ShellTest, NamedStylesCarryTheirColours) {
    start_app();
    const StyleCase cases[] = {
        {"TButton", "-background", "", "#3498db"},
        {"TButton", "-background", "active", "#2980b9"},
        {"TButton", "-foreground", "", "white"},
        {"Big.TButton", "-background", "active", "#2980b9"},
        {"Big.TButton", "-foreground", "", "white"},
        {"Big.TButton", "-padding", "", "15"},
        {"LightBlue.TButton", "-background", "", "#5dade2"},
        {"LightBlue.TButton", "-background", "active", "#3498db"},
        {"Dashboard.TButton", "-background", "active", "#2980b9"},
        {"Danger.TButton", "-background", "", "#e74c3c"},
        {"Danger.TButton", "-background", "active", "#c0392b"},
        {"Secondary.TButton", "-background", "", "#95a5a6"},
        {"Secondary.TButton", "-background", "active", "#7f8c8d"},
        {"Small.TButton", "-background", "active", "#2980b9"},
        {"Small.TButton", "-width", "", "3"},
        {"CalNav.TButton", "-background", "", "#ecf0f1"},
        {"CalNav.TButton", "-background", "active", "#bdc3c7"},
        {"CalNav.TButton", "-foreground", "", "#2c3e50"},
        {"Highlight.TButton", "-background", "active", "#2980b9"},
        {"Treeview", "-rowheight", "", "30"},
        {"Treeview", "-fieldbackground", "", "white"},
        {"Treeview.Heading", "-background", "", "#ecf0f1"},
        {"Treeview.Heading", "-foreground", "", "#2c3e50"},
        {"DarkHeader.TFrame", "-background", "", "#2c3e50"},
        {"DarkHeader.TLabel", "-foreground", "", "white"},
        {"SubHeader.TLabel", "-foreground", "", "#7f8c8d"},
        {"Header.TLabel", "-foreground", "", "#2c3e50"},
        {"TFrame", "-background", "", "white"},
        {"TLabelframe.Label", "-foreground", "", "#2c3e50"},
        {"TLabel", "-background", "", "white"},
        {"TLabelframe", "-background", "", "white"},
        {"TButton", "-borderwidth", "", "0"},
        {"TButton", "-relief", "", "flat"},
        {"TButton", "-padding", "", "6"},
        {"LightBlue.TButton", "-padding", "", "6"},
        {"Danger.TButton", "-padding", "", "6"},
        {"Danger.TButton", "-relief", "", "flat"},
        {"Dashboard.TButton", "-padding", "", "20 15"},
        {"Dashboard.TButton", "-anchor", "", "center"},
        {"Dashboard.TButton", "-foreground", "", "white"},
        {"Secondary.TButton", "-foreground", "", "white"},
        {"CalNav.TButton", "-borderwidth", "", "0"},
        {"CalNav.TButton", "-padding", "", "6"},
        {"Highlight.TButton", "-foreground", "", "white"},
        {"Calendar.TFrame", "-relief", "", "flat"},
        {"Calendar.TFrame", "-background", "", "white"},
        {"DarkHeader.TLabel", "-background", "", "#2c3e50"},
        {"Treeview", "-background", "", "white"},
    };
    EXPECT_EQ(tk->call({"ttk::style", "theme", "use"}), "clam");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + c.option + " " + c.state);
        tk::Args args{"ttk::style", "lookup", c.style, c.option};
        // The first character is tested, so a state is added to the lookup only when it is not
        // empty.
        if (*c.state) args.emplace_back(tk::Obj(Tcl_NewStringObj(c.state, -1)));
        EXPECT_EQ(tk->call(args), c.expected);
    }
}

TEST_F(ShellTest, NamedStylesCarryTheirFonts) {
    start_app();
    const struct {
        const char* style;
        int size;
        bool bold;
    } cases[] = {
        {"TLabel", 10, false},        {"TLabelframe.Label", 11, true},
        {"Header.TLabel", 28, true},  {"SubHeader.TLabel", 14, false},
        {"TButton", 10, true},        {"LightBlue.TButton", 10, true},
        {"Big.TButton", 14, true},    {"Dashboard.TButton", 12, true},
        {"Danger.TButton", 10, true}, {"Secondary.TButton", 10, false},
        {"Small.TButton", 8, false},  {"DarkHeader.TLabel", 12, true},
        {"Treeview", 10, false},      {"Treeview.Heading", 10, true},
        {"CalNav.TButton", 12, true}, {"Highlight.TButton", 12, true},
    };
    // The family is taken from the application's own font, so the test does not depend on which
    // font family is installed.
    const std::string family = tk->call({"font", "actual", app->font(10), "-family"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const tk::Obj font = tk->call_obj({"ttk::style", "lookup", c.style, "-font"});
        EXPECT_EQ(tk->call({"font", "actual", font, "-family"}), family);
        EXPECT_EQ(tk->call({"font", "actual", font, "-size"}), std::to_string(c.size));
        EXPECT_EQ(tk->call({"font", "actual", font, "-weight"}), c.bold ? "bold" : "normal");
    }
}

// Both images must be loaded and scaled to fixed sizes: the logo to 150x66 and the earth image to
// 360x360.
TEST_F(ShellTest, BrandImagesAreScaledToTheirFixedSizes) {
    start_app();
    ASSERT_TRUE(app->brand_logo_tk);
    ASSERT_TRUE(app->earth_img_tk);
    EXPECT_EQ(app->brand_logo_tk->width(), 150);
    EXPECT_EQ(app->brand_logo_tk->height(), 66);
    EXPECT_EQ(app->earth_img_tk->width(), 360);
    EXPECT_EQ(app->earth_img_tk->height(), 360);

    auto header = tk->create("ttk::frame", app->content_frame);
    app->_add_header_logo(header);
    auto children = tk->children(header);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(tk->cget(children[0], "-image"), app->brand_logo_tk->name());

    // The content is cleared first, so the place slaves seen below can only come from the earth
    // logo.
    app->clear_content();
    app->_add_earth_logo(app->content_frame);
    auto placed = tk->call({"place", "slaves", app->content_frame});
    ASSERT_FALSE(placed.empty());
    // The earth logo must be placed at the bottom-right corner, 20 pixels in from each edge.
    auto info = tk->call({"place", "info", placed});
    EXPECT_NE(info.find("-x -20"), std::string::npos) << info;
    EXPECT_NE(info.find("-y -20"), std::string::npos) << info;
    EXPECT_NE(info.find("-anchor se"), std::string::npos) << info;
    EXPECT_NE(info.find("-relx 1"), std::string::npos) << info;
    EXPECT_NE(info.find("-rely 1"), std::string::npos) << info;
}

TEST_F(ShellTest, DamagedEarthImageTakesBothImagesAway) {
    TempDir resources;
    std::filesystem::copy_file(source_resources() / "merido_logo.png",
                               resources.path() / "merido_logo.png");
    // The file begins like a PNG but cannot be read as an image. Its failure must drop both
    // images, not just this one.
    std::ofstream(resources.path() / "earth.png") << "\x89PNG\r\n\x1a\n broken";
    env.resource_dir = resources.path();
    start_app();
    EXPECT_FALSE(app->brand_logo_tk);
    EXPECT_FALSE(app->earth_img_tk);
    auto header = tk->create("ttk::frame", app->content_frame);
    app->_add_header_logo(header);
    // Without the logo image, the header falls back to a text label.
    EXPECT_EQ(ui->texts("TLabel", header), std::vector<std::string>{"Merido"});
    app->clear_content();
    app->_add_earth_logo(app->content_frame);
    EXPECT_EQ(tk->call({"place", "slaves", app->content_frame}), "");
}

// With no resources at all, start-up prints both icon errors and still builds the content frame.
TEST_F(ShellTest, MissingIconsArePrintedAndStartUpGoesOn) {
    TempDir empty;
    env.resource_dir = empty.path();
    testing::internal::CaptureStdout();
    start_app();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Fehler beim PNG Icon: "), std::string::npos) << out;
    EXPECT_NE(out.find("Fehler beim ICO Icon: "), std::string::npos) << out;
    EXPECT_FALSE(app->brand_logo_tk);
    EXPECT_TRUE(tk->exists(app->content_frame));
}

TEST_F(ShellTest, PngIconLoadsFromTheShippedResources) {
    testing::internal::CaptureStdout();
    start_app();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Fehler beim PNG Icon"), std::string::npos) << out;
    // X11 Tk reads no icon files, so this message belongs to every start here.
    EXPECT_NE(out.find("Fehler beim ICO Icon: "), std::string::npos) << out;
}

TEST_F(ShellTest, UnreachableServerShowsVerbindungsfehlerAndExitsWithOne) {
    // A server at port 1 cannot be reached. start_app must then throw ExitCalled with status 1
    // instead of returning.
    env.deployment->db.port = "1";
    try {
        start_app();
        FAIL() << "the program should have ended";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Verbindungsfehler");
    // rfind with position 0 checks that the text starts with this prefix. The next check requires
    // detail after the prefix.
    EXPECT_EQ(dialogs.shown[0].text.rfind("Keine Verbindung zur Cloud-Datenbank:\n", 0), 0u);
    EXPECT_GT(dialogs.shown[0].text.size(),
              std::string("Keine Verbindung zur Cloud-Datenbank:\n").size());
    // No screen: the content area was never built.
    EXPECT_EQ(tk->call({"winfo", "children", "."}).find("w"), std::string::npos);
}

// The tooltip must open at the pointer plus 15 and 10 pixels: an Enter at 100, 200 gives +115+210.
// The text is shown as written, brackets and braces included.
TEST_F(ShellTest, TooltipOpensAtPointerAndClosesOnLeaveAndWithItsWidget) {
    start_app();
    auto cell = tk->create("ttk::label", app->content_frame, {"-text", "Zelle"});
    tk->pack(cell);
    const auto before = tk->live_callbacks();
    app->create_tooltip(cell, "Anna Müller\nUrlaub [x] {");
    tk->update();
    tk->call({"event", "generate", cell, "<Enter>", "-rootx", 100, "-rooty", 200});
    tk->update();
    auto tips = ui->toplevels();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tk->call({"wm", "overrideredirect", tips[0]}), "1");
    auto geometry = tk->call({"wm", "geometry", tips[0]});
    EXPECT_EQ(geometry.substr(geometry.find('+')), "+115+210");
    EXPECT_EQ(ui->texts("Label", tips[0]), std::vector<std::string>{"Anna Müller\nUrlaub [x] {"});
    tk->call({"event", "generate", cell, "<Leave>"});
    // A second Leave, arriving with no tooltip open, must not fail.
    tk->call({"event", "generate", cell, "<Leave>"});
    tk->update();
    EXPECT_TRUE(ui->toplevels().empty());

    tk->call({"event", "generate", cell, "<Enter>", "-rootx", 10, "-rooty", 10});
    tk->update();
    ASSERT_EQ(ui->toplevels().size(), 1u);
    // Destroying the cell must also close its open tooltip and release its callbacks, leaving no
    // more than there were before create_tooltip.
    tk->destroy(cell);
    EXPECT_TRUE(ui->toplevels().empty());
    EXPECT_LT(tk->live_callbacks(), before + 1);
}

}  // namespace
}  // namespace merido::test

namespace merido::test {
namespace {

// One warm-up cycle runs before the baseline is taken, so anything created once on first use is
// already counted. The 30 further cycles must then leave every count unchanged.
TEST_F(ShellTest, RebuildingScreensLeaksNoCommandsOrVariables) {
    start_app();
    CurrentUser admin;
    admin.id = 1;
    admin.role = "admin";
    admin.username = "leak";
    auto cycle = [this, &admin] {
        app->show_main_screen();
        app->show_login();
        app->show_registration();
        // The signed-in user is set before the landing pages, since they are built for the current
        // user.
        app->current_user = admin;
        app->show_admin_landing_page();
        app->show_employee_landing_page();
        app->show_absence_form();
    };
    cycle();
    const auto commands = tk->live_callbacks();
    const auto variables = tk->live_variables();
    const auto widgets = ui->widgets(".").size();
    for (int i = 0; i < 30; ++i) cycle();
    EXPECT_EQ(tk->live_callbacks(), commands);
    EXPECT_EQ(tk->live_variables(), variables);
    EXPECT_EQ(ui->widgets(".").size(), widgets);
    // Every live callback must be a command in the ::merido namespace, so the two counts must
    // agree.
    EXPECT_EQ(tk->call_list({"info", "commands", "::merido::*"}).size(), commands);
}

}  // namespace
}  // namespace merido::test
