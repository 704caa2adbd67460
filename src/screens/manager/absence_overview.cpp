// The weekly absence overview: the manager's people by ISO week of one year.
#include "screens/manager/absence_overview.h"

#include <memory>
#include <utility>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/overview_grid.h"
#include "core/overview_statements.h"
#include "core/vocabulary.h"
#include "core/week_map.h"

namespace merido {
namespace {

// Binds the signed-in user's manager key for the overview statements. Without a signed-in user, or
// for a user with no manager key, it binds SQL NULL instead. Both the team query and the people
// query take this value as a parameter.
db::Param manager_key_param(const AbsenceManager& app) {
    if (app.current_user && app.current_user->manager_key) return *app.current_user->manager_key;
    return db::Null{};
}

}  // namespace

namespace manager {

// Fills a grid spec, hands it to create_timeline_grid and returns that call's handles. The grid is
// computed from the year, the people in the order given, and the absences folded into a week map,
// all at the current UI scale. `people` is taken by value so it can be moved into the list that
// the name-click handler indexes.
calendar::TimelineGridHandles draw_overview_grid(AbsenceManager& app,
                                                 const std::string& container, int year,
                                                 std::vector<core::OverviewPerson> people,
                                                 const std::vector<core::OverviewAbsence>& absences) {
    calendar::TimelineGridSpec setup;
    setup.container = container;
    // Held as a shared pointer to const, so the spec can read the grid's column count and the grid
    // widget can keep it, both sharing one unchanging grid.
    setup.grid = std::make_shared<const core::TimelineGrid>(
        core::overview_grid(year, people, core::build_week_map(absences, year), app.ui_scale));
    setup.font = [&app](int size, bool bold) { return app.font(size, bold); };
    // Moved only after overview_grid has read it, so a clicked row index names the same person as
    // the drawn row. The handler holds its own copy of this pointer, which keeps the list alive
    // for as long as the handler exists.
    auto rows = std::make_shared<const std::vector<core::OverviewPerson>>(std::move(people));
    setup.on_name_click = [&app, rows](int row) {
        // at() throws on a row index beyond the list instead of reading past its end.
        const auto& person = rows->at(static_cast<std::size_t>(row));
        // The entry screen clears the content area, grid and all, while the grid's click
        // handler is still running; it runs from the event loop instead, after the handler.
        app.tk().after(0, [&app, id = person.id, name = person.real_name] {
            app.show_manager_absence_for_user(id, name);
        });
    };
    // Today's week, whatever year is shown. A week the year has no column for (53 in a year of
    // 52) leaves the view where it is. Once the screen has been left, the handle does nothing.
    const int column = core::iso_week(core::today_local()) - 1;
    if (column < setup.grid->column_count()) {
        setup.after_build = [&app, column](const calendar::TimelineGridHandles& grid) {
            // The centre handle is copied out of the built grid's handles, so the delayed call
            // does not depend on the handles object still existing.
            app.tk().after(100, [centre = grid.center_column, column] { centre(column); });
        };
    }
    return calendar::create_timeline_grid(app.tk(), std::move(setup));
}

}  // namespace manager

// Delegates to core::max_week_number. The grid's column count is taken from the grid itself, not
// from this.
int AbsenceManager::get_max_week_number(int year) { return core::max_week_number(year); }

// Rebuilds the whole screen on each visit. It clears the content, resets the team filter to all
// teams and the sort to its first choice, and builds the header with year navigation and a back
// button. It then loads the team choices, adds the two filter boxes and draws the table into a
// fresh container.
void AbsenceManager::show_manager_absence_overview() {
    clear_content();
    // The two Tk variables are created on first use and reused on later visits; only their values
    // are reset below.
    if (mgr_sel_team.empty()) mgr_sel_team = root.variable(".");
    if (sort_var.empty()) sort_var = root.variable(".");
    root.set_var(mgr_sel_team, core::ALL_TEAMS);
    root.set_var(sort_var, core::OVERVIEW_SORT_CHOICES[0]);

    const auto main = root.create("ttk::frame", content_frame);
    root.pack(main, {"-fill", "both", "-expand", 1, "-padx", px(10), "-pady", px(10)});

    const auto top = root.create("ttk::frame", main);
    root.pack(top, {"-fill", "x"});
    _add_header_logo(top);
    root.pack(root.create("ttk::label", top,
                          {"-text", "Abwesenheitsübersicht (KW)", "-font", font(16, true)}),
              {"-side", "left", "-padx", px(10)});
    const auto nav = root.create("ttk::frame", top);
    root.pack(nav, {"-side", "left", "-padx", px(20)});
    const auto prev =
        root.create("ttk::button", nav, {"-text", "< Jahr", "-style", "Secondary.TButton"});
    // The year buttons change the year and redraw only the table; the rest of the screen stays.
    root.configure(prev, {"-command", root.command(prev, [this] { prev_year_overview(); })});
    root.pack(prev, {"-side", "left"});
    year_lbl_ov = root.create("ttk::label", nav,
                              {"-text", current_year_overview, "-font", font(12, true)});
    root.pack(year_lbl_ov, {"-side", "left", "-padx", px(10)});
    const auto next =
        root.create("ttk::button", nav, {"-text", "Jahr >", "-style", "Secondary.TButton"});
    root.configure(next, {"-command", root.command(next, [this] { next_year_overview(); })});
    root.pack(next, {"-side", "left"});
    const auto back =
        root.create("ttk::button", top, {"-text", "Zurück", "-style", "Secondary.TButton"});
    root.configure(back, {"-command", root.command(back, [this] { show_manager_landing_page(); })});
    root.pack(back, {"-side", "right"});

    // Column 0 of each row is the team id and column 1 its name; the combobox lists the names.
    db_execute(core::overview_teams_statement(), {manager_key_param(*this), company_key});
    mgr_team_map.clear();
    // ALL_TEAMS gets no map entry. Choosing it therefore leaves team_id empty in
    // draw_overview_table, and the statements run without a team filter.
    std::vector<std::string> team_choices{std::string(core::ALL_TEAMS)};
    for (const auto& row : fetchall()) {
        // Where two teams share a name, the one returned last wins, as the box cannot tell
        // them apart.
        mgr_team_map[row.text(1)] = row.integer(0);
        team_choices.push_back(row.text(1));
    }

    const auto filters = root.create("ttk::frame", main);
    root.pack(filters, {"-fill", "x", "-pady", px(5)});
    root.pack(root.create("ttk::label", filters, {"-text", "Team: "}), {"-side", "left"});
    const auto team_box =
        root.create("ttk::combobox", filters,
                    {"-textvariable", mgr_sel_team, "-values", tk::list_obj(team_choices),
                     "-state", "readonly"});
    root.pack(team_box, {"-side", "left", "-padx", px(0, 20)});
    root.pack(root.create("ttk::label", filters, {"-text", "Sortierung:"}), {"-side", "left"});
    std::vector<std::string> sort_choices(core::OVERVIEW_SORT_CHOICES.begin(),
                                          core::OVERVIEW_SORT_CHOICES.end());
    const auto sort_box =
        root.create("ttk::combobox", filters,
                    {"-textvariable", sort_var, "-values", tk::list_obj(sort_choices), "-state",
                     "readonly"});
    root.pack(sort_box, {"-side", "left", "-padx", px(0, 20)});
    // A change in either box redraws only the table, reading both variables afresh.
    for (const auto& box : {team_box, sort_box})
        root.bind(box, "<<ComboboxSelected>>",
                  [this](const tk::CallbackArgs&) { draw_overview_table(); });

    // Kept as a member so the year buttons and the employee dialog can redraw into it.
    table_container = root.create("ttk::frame", main);
    root.pack(table_container, {"-fill", "both", "-expand", 1, "-pady", px(10)});
    draw_overview_table();
}

// The label is updated only while it still exists; draw_overview_table makes the same check for
// its container.
void AbsenceManager::prev_year_overview() {
    --current_year_overview;
    if (!year_lbl_ov.empty() && root.exists(year_lbl_ov))
        root.configure(year_lbl_ov, {"-text", current_year_overview});
    draw_overview_table();
}

void AbsenceManager::next_year_overview() {
    ++current_year_overview;
    if (!year_lbl_ov.empty() && root.exists(year_lbl_ov))
        root.configure(year_lbl_ov, {"-text", current_year_overview});
    draw_overview_table();
}

void AbsenceManager::draw_overview_table() {
    // Returns quietly when the overview is not on screen, for example when the employee dialog
    // saves after the screen has been left.
    if (table_container.empty() || !root.exists(table_container)) return;
    // The previous grid's widgets go first, since the new grid is drawn into the same container.
    for (const auto& child : root.children(table_container)) root.destroy(child);

    std::optional<std::int64_t> team_id;
    if (const auto found = mgr_team_map.find(root.get_var(mgr_sel_team));
        found != mgr_team_map.end())
        team_id = found->second;
    const auto key = manager_key_param(*this);

    // The parameter order must match the statement: key, company, then the team id only when
    // filtered. The statement builder is told whether a team is set, so the placeholder count
    // matches.
    db::Params user_params{key, company_key};
    if (team_id) user_params.emplace_back(*team_id);
    db_execute(core::overview_users_statement(root.get_var(sort_var), team_id.has_value()),
               user_params);
    std::vector<core::OverviewPerson> people;
    for (const auto& row : fetchall()) {
        // A NULL in column 3 gives an empty optional; column 2 is not read here.
        people.push_back({row.integer(0), row.text(1),
                          row.is_null(3) ? std::nullopt : std::optional(row.text(3))});
    }

    const int year = current_year_overview;
    // The absence statement takes the company first and the key second, the reverse of the user
    // statement. The year is bound as a 64-bit integer.
    db::Params absence_params{company_key, key, std::int64_t{year}};
    if (team_id) absence_params.emplace_back(*team_id);
    db_execute(core::overview_absences_statement(team_id.has_value()), absence_params);
    std::vector<core::OverviewAbsence> absences;
    for (const auto& row : fetchall())
        absences.push_back({row.integer(0), row.text(1), row.text(2), row.text(3)});

    manager::draw_overview_grid(*this, table_container, year, std::move(people), absences);
}

}  // namespace merido
