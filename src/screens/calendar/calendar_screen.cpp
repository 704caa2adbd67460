// The calendar screen: dark header, filter row, navigation row and the grid area, and the
// navigation state that survives leaving the screen.
#include <filesystem>

#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "tk/rgba_image.h"

namespace merido {
namespace {

// Background of the header; classic tk label and checkbutton widgets ignore ttk styles, so they
// are given it directly.
constexpr const char* kDarkBackground = "#2c3e50";
// Logo size in unscaled pixels; px scales it when the image is made.
constexpr int kLogoWidth = 80;
constexpr int kLogoHeight = 35;

// One navigation button: its text, ttk style, width in characters, and the AbsenceManager step it
// runs.
struct NavButton {
    const char* text;
    const char* style;
    int width;
    void (AbsenceManager::*step)();
};

// .at throws for a month outside the table, so current_month must already be in 1 to 12;
// update_calendar_view_wrap keeps it there.
std::string month_title(int year, int month) {
    return std::string(core::GERMAN_MONTHS.at(static_cast<std::size_t>(month))) + " " +
           std::to_string(year);
}

}  // namespace

// Rebuilds the whole screen for a view and calendar type. Navigation state (year, month, list
// scope, filters) lives on AbsenceManager and survives. Order matters: update_calendar_view
// returns early until grid_container exists, so it runs last.
void AbsenceManager::show_calendar(const std::string& view, const std::string& calendar_type) {
    clear_content();
    current_view = view;
    current_calendar = calendar_type;
    // Forgetting the old widget names matters because restore_calendar_filters and
    // update_calendar_view treat an empty name as a box or container that is not there.
    calendar_grid.clear();
    grid_container.clear();
    list_sort_combo.clear();
    dept_combo.clear();
    group_combo.clear();
    team_combo.clear();

    // Dark header: logo or name, the calendar's name, and the home-office switch at the right.
    const auto header = root.create("ttk::frame", content_frame,
                                    {"-style", "DarkHeader.TFrame", "-padding", px(10)});
    root.pack(header, {"-fill", "x"});
    // Loaded once and kept in calendar_logo_tk across visits, and only when a brand logo exists at
    // all.
    if (brand_logo_tk && !calendar_logo_tk) {
        try {
            calendar_logo_tk = std::make_unique<tk::Photo>(
                root,
                tk::scale_lanczos(tk::load_png_rgba(resource_path("merido_logo.png").string()),
                                  px(kLogoWidth), px(kLogoHeight)));
        } catch (const std::exception&) {
            // The file went missing or bad since start-up: the header shows the name instead.
        }
    }
    if (brand_logo_tk && calendar_logo_tk) {
        const auto logo = root.create(
            "label", header, {"-image", calendar_logo_tk->name(), "-background", kDarkBackground});
        root.pack(logo, {"-side", "left", "-padx", px(0, 10)});
    } else {
        const auto name =
            root.create("ttk::label", header, {"-text", "Merido", "-style", "DarkHeader.TLabel"});
        root.pack(name, {"-side", "left", "-padx", px(10)});
    }
    const auto title = root.create(
        "ttk::label", header,
        {"-text", "|  Kalender: " + calendar_type, "-style", "DarkHeader.TLabel"});
    root.pack(title, {"-side", "left", "-padx", px(10)});
    const auto homeoffice = root.create(
        "checkbutton", header,
        {"-text", "Nur Homeoffice anzeigen", "-background", kDarkBackground, "-foreground", "white",
         "-selectcolor", kDarkBackground, "-activebackground", kDarkBackground,
         "-activeforeground", "white", "-highlightthickness", 0});
    // Starts from filter_homeoffice_only, so the switch shows the state carried over from earlier
    // visits.
    homeoffice_var = root.variable(homeoffice, filter_homeoffice_only ? "1" : "0");
    root.configure(homeoffice,
                   {"-variable", homeoffice_var, "-onvalue", 1, "-offvalue", 0, "-command",
                    root.command(homeoffice, [this] { toggle_homeoffice_filter(); })});
    root.pack(homeoffice, {"-side", "right", "-padx", px(20)});

    // Builds the boxes and restores their filters before the first draw, so the first query
    // already uses the remembered choices.
    build_calendar_filter_row();

    calendar_grid = root.create("ttk::frame", content_frame);
    root.pack(calendar_grid, {"-fill", "both", "-expand", 1, "-padx", px(20), "-pady", px(10)});
    build_calendar_navigation();
    grid_container = root.create("ttk::frame", calendar_grid);
    root.pack(grid_container, {"-fill", "both", "-expand", 1});

    update_calendar_view();
}

// Office shows the department box, workshop shows the group and team boxes, and the all-calendar
// shows all three. The list view adds a second row for sorting and scope.
void AbsenceManager::build_calendar_filter_row() {
    const bool office = current_calendar == core::CALENDAR_OFFICE;
    const bool workshop = current_calendar == core::CALENDAR_WORKSHOP;
    const bool all = current_calendar == core::CALENDAR_ALL;
    const bool list = current_view == "list";

    const auto row = root.create("ttk::frame", content_frame, {"-padding", px(10)});
    root.pack(row, {"-fill", "x"});
    // Margins in unscaled pixels: one for both sides, or the left and the right one.
    auto label_in = [&](const std::string& parent, const std::string& text, int left, int right) {
        const auto l = root.create("ttk::label", parent, {"-text", text});
        root.pack(l, {"-side", "left", "-padx", px(left, right)});
    };
    auto label = [&](const std::string& text, int padx) { label_in(row, text, padx, padx); };
    auto filter_box = [&](const char* which, int width) {
        const auto box =
            root.create("ttk::combobox", row, {"-state", "readonly", "-width", width});
        // Copied into a std::string so the callback owns its own copy after this lambda returns.
        const std::string changed = which;
        root.bind(box, "<<ComboboxSelected>>",
                  [this, changed](const tk::CallbackArgs&) { _on_calendar_filter_change(changed); });
        return box;
    };

    if (office || all) {
        label("Abteilung:", 5);
        dept_combo = filter_box("dept", 25);
        root.pack(dept_combo, {"-side", "left"});
    }
    if (workshop || all) {
        label("Bereich (Manager):", 5);
        group_combo = filter_box("group", 25);
        root.pack(group_combo, {"-side", "left", "-padx", px(5)});
        label("Team:", 5);
        team_combo = filter_box("team", 25);
        root.pack(team_combo, {"-side", "left", "-padx", px(5)});
    }
    // Must follow the creation of the boxes: it fills their entries and sets the filter state the
    // grid reads.
    restore_calendar_filters();

    if (list) {
        // Three filter boxes, the sort box, the scope buttons and the actions do not fit one row
        // of a 1400-pixel window: "Zurück" would be pushed out of sight. Sorting and scope get a
        // row of their own below the filters.
        const auto list_row =
            root.create("ttk::frame", content_frame, {"-padding", px(10, 0, 10, 0)});
        root.pack(list_row, {"-fill", "x"});
        label_in(list_row, "Sortierung:", 0, 5);
        list_sort_combo = root.create(
            "ttk::combobox", list_row,
            {"-state", "readonly", "-width", 20, "-values",
             tk::list_obj({"Name (A-Z)", "Name (Z-A)", "Team/Abt. (A-Z)"})});
        root.call({list_sort_combo, "set", "Name (A-Z)"});
        root.bind(list_sort_combo, "<<ComboboxSelected>>",
                  [this](const tk::CallbackArgs&) { update_calendar_view(); });
        root.pack(list_sort_combo, {"-side", "left"});
        label_in(list_row, "| Ansicht:", 20, 5);
        // Each scope button goes through switch_list_view_scope, which rebuilds the screen so the
        // navigation row matches the scope.
        for (const auto& [text, scope] : {std::pair{"Monat", "month"}, std::pair{"Jahr", "year"}}) {
            const std::string chosen = scope;
            const auto button =
                root.create("ttk::button", list_row, {"-text", text, "-style", "Small.TButton"});
            root.configure(button, {"-command", root.command(button, [this, chosen] {
                                        switch_list_view_scope(chosen);
                                    })});
            root.pack(button, {"-side", "left", "-padx", px(2)});
        }
    }

    // Its parent is the first filter row, so the actions sit at its right end even though they are
    // built after the list row.
    const auto actions = root.create("ttk::frame", row);
    root.pack(actions, {"-side", "right", "-fill", "y"});
    auto action = [&](const std::string& parent, const char* text, const char* style,
                      std::function<void()> fn) {
        const auto button = root.create("ttk::button", parent, {"-text", text, "-style", style});
        root.configure(button, {"-command", root.command(button, std::move(fn))});
        return button;
    };
    // Packing from the right makes the first-packed button outermost: "Zurück" at the edge, then
    // "Legende", then the view buttons.
    root.pack(
        action(actions, "Zurück", "Secondary.TButton", [this] { show_landing_page_for_role(); }),
        {"-side", "right", "-padx", px(5)});
    root.pack(action(actions, "Legende", "Secondary.TButton",
                     [this] { show_legend_window(current_view, current_calendar); }),
              {"-side", "right", "-padx", px(5)});
    // The list of the all-calendar gets no month/year view buttons; other lists keep them and
    // leave the list view through them.
    if (!(list && all)) {
        const auto views = root.create("ttk::frame", actions);
        root.pack(views, {"-side", "right", "-padx", px(10)});
        for (const auto& [text, view] :
             {std::pair{"Monat-Ansicht", "month"}, std::pair{"Jahr-Ansicht", "year"}}) {
            const std::string chosen = view;
            root.pack(action(views, text, "LightBlue.TButton",
                             [this, chosen] { show_calendar(chosen, current_calendar); }),
                      {"-side", "left", "-padx", px(2)});
        }
    }
}

// Month stepping is offered in the month view and in the list view unless its scope is "year";
// otherwise only single year arrows are shown.
void AbsenceManager::build_calendar_navigation() {
    const auto nav = root.create("ttk::frame", calendar_grid);
    root.pack(nav, {"-fill", "x", "-pady", px(0, 10)});
    const bool by_month =
        current_view == "month" || (current_view == "list" && list_view_scope != "year");
    std::vector<NavButton> left, right;
    if (by_month) {
        left = {{"<< Jahr", "LightBlue.TButton", 8, &AbsenceManager::prev_year},
                {"< Monat", "CalNav.TButton", 8, &AbsenceManager::prev_month}};
        right = {{"Jahr >>", "LightBlue.TButton", 8, &AbsenceManager::next_year},
                 {"Monat >", "CalNav.TButton", 8, &AbsenceManager::next_month}};
    } else {
        left = {{"◀", "Highlight.TButton", 4, &AbsenceManager::prev_year}};
        right = {{"▶", "Highlight.TButton", 4, &AbsenceManager::next_year}};
    }
    auto place = [&](const NavButton& b, const char* side) {
        const auto button = root.create("ttk::button", nav,
                                        {"-text", b.text, "-style", b.style, "-width", b.width});
        const auto step = b.step;
        // Copies the member pointer into the callback and calls it on this manager when the button
        // is pressed.
        root.configure(button, {"-command", root.command(button, [this, step] { (this->*step)(); })});
        root.pack(button, {"-side", side, "-padx", by_month ? px(2) : 0});
    };
    for (const auto& b : left) place(b, "left");
    // Packed from the right edge inwards, so "Jahr >>" ends up outermost.
    for (const auto& b : right) place(b, "right");
    // Packed after the side buttons with expand, so the title takes the space left between them.
    year_label = root.create("ttk::label", nav,
                             {"-font", font(24, true), "-foreground", kDarkBackground, "-anchor",
                              "center"});
    root.pack(year_label, {"-side", "left", "-fill", "x", "-expand", 1});
}

// Returns until grid_container exists and is alive, then destroys its old children, sets the title
// and draws. Any view other than "list" or "year" gets the month grid.
void AbsenceManager::update_calendar_view() {
    if (grid_container.empty() || !root.exists(grid_container)) return;
    for (const auto& child : root.children(grid_container)) root.destroy(child);
    if (current_view == "year") {
        root.configure(year_label, {"-text", std::to_string(current_year)});
    } else if (current_view == "list" && list_view_scope == "year") {
        root.configure(year_label, {"-text", "Jahresansicht " + std::to_string(current_year)});
    } else {
        root.configure(year_label, {"-text", month_title(current_year, current_month)});
    }
    if (current_view == "list") {
        create_employee_list_view();
    } else if (current_view == "year") {
        create_year_grid();
    } else {
        create_month_grid();
    }
}

// May leave current_month at 0 or 13 for a moment; update_calendar_view_wrap corrects it before
// drawing.
void AbsenceManager::prev_month() {
    --current_month;
    update_calendar_view_wrap();
}

void AbsenceManager::next_month() {
    ++current_month;
    update_calendar_view_wrap();
}

void AbsenceManager::prev_year() {
    --current_year;
    update_calendar_view_wrap();
}

void AbsenceManager::next_year() {
    ++current_year;
    update_calendar_view_wrap();
}

// Handles one step out of range: month 0 of 2025 becomes December 2024, and month 13 becomes
// January of the next year.
void AbsenceManager::update_calendar_view_wrap() {
    if (current_month < 1) {
        current_month = 12;
        --current_year;
    } else if (current_month > 12) {
        current_month = 1;
        ++current_year;
    }
    update_calendar_view();
}

void AbsenceManager::toggle_homeoffice_filter() {
    // The toolkit variable holds "1" or "0" from the checkbutton's on and off values.
    filter_homeoffice_only = root.get_var(homeoffice_var) == "1";
    update_calendar_view();
}

// Rebuilds the whole screen because the navigation buttons and title depend on the scope.
void AbsenceManager::switch_list_view_scope(const std::string& scope) {
    list_view_scope = scope;
    show_calendar("list", current_calendar);
}

}  // namespace merido
