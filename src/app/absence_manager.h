#pragma once
// The one application object: main window, content area, session, navigation state, and every
// screen, dialog and action as one of its operations.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/deployment.h"
#include "app/fonts.h"
#include "core/absence_query.h"
#include "core/ui_scale.h"
#include "core/vocabulary.h"
#include "db/session.h"
#include "tk/dialogs.h"
#include "tk/interp.h"
#include "tk/photo.h"

namespace merido {

class ConfigManager;

// The signed-in user; absent while nobody is signed in.
struct CurrentUser {
    std::int64_t id = 0;
    std::optional<std::string> real_name;
    std::string role;
    std::optional<std::string> department;
    std::optional<std::string> manager_key;
    std::string username;
};

// What the program entry (or a test) hands the application object.
struct AppEnvironment {
    tk::Dialogs* dialogs = nullptr;  // not owned
    // Ends the program with a status; must not return (tests may throw).
    std::function<void(int)> exit;
    // Deployment settings; read from `deployment_file` when absent.
    std::optional<Deployment> deployment;
    // Where the deployment settings are read; default_deployment_file() when empty.
    std::filesystem::path deployment_file;
    // Base folder of resource_path; the installed data folder or the working directory when empty.
    std::filesystem::path resource_dir;
    // Folder of the per-user settings file; the platform's folder when empty.
    std::filesystem::path settings_dir;
};

class AbsenceManager {
public:
    static constexpr const auto& GERMAN_MONTHS = core::GERMAN_MONTHS;
    static constexpr const auto& GERMAN_DAYS_SHORT = core::GERMAN_DAYS_SHORT;
    static constexpr int ROW_HEIGHT = core::ROW_HEIGHT;
    static constexpr int HEADER_HEIGHT = core::HEADER_HEIGHT;
    static constexpr int COL_WIDTH = core::COL_WIDTH;
    static constexpr int NAME_COL_WIDTH = core::NAME_COL_WIDTH;

    // Runs the start-up sequence; returns with the first screen showing and the timer armed.
    AbsenceManager(tk::Interp& root, AppEnvironment env);
    ~AbsenceManager();
    AbsenceManager(const AbsenceManager&) = delete;
    AbsenceManager& operator=(const AbsenceManager&) = delete;

    // --- screen host ---
    std::filesystem::path resource_path(const std::string& name) const;
    // Sizes a top-level window (scaled by px) and centres it over the main window.
    void center_window(const std::string& top_level, int width, int height);
    // A fixed pixel size of the screens, grown for a high-density display.
    int px(int pixels) const { return core::scaled_pixels(pixels, ui_scale); }
    // Two such sizes as one padding value ("before after", or "left top right bottom" with four).
    std::string px(int first, int second) const {
        return std::to_string(px(first)) + ' ' + std::to_string(px(second));
    }
    std::string px(int left, int top, int right, int bottom) const {
        return px(left, top) + ' ' + px(right, bottom);
    }
    // 1 on an ordinary display; 2 at about 192 dpi.
    double ui_scale = 1.0;
    void clear_content();
    void create_widgets();
    void start_auto_refresh();
    void unbind_all_returns();
    void show_start_menu();
    // Set by "Beenden"; the program entry leaves its event loop.
    bool quit_requested() const { return quit_requested_; }

    // --- theme and branding ---
    void create_styles();
    void _init_branding();
    void _add_header_logo(const std::string& parent);
    void _add_earth_logo(const std::string& parent);
    // A font description in the program's family.
    tk::Obj font(int size, bool bold = false) const { return fonts_->font(size, bold); }

    // --- vocabulary and colours ---
    static std::string _stable_color_for_key(const std::optional<std::string>& key);
    static std::string _text_color_for_bg(const std::optional<std::string>& hex_color);
    void create_tooltip(const std::string& widget, const std::string& text);

    // --- database ---
    void connect_db();
    void db_execute(const std::string& query, const db::Params& params = {});
    std::optional<db::Row> fetchone();
    std::vector<db::Row> fetchall();
    void rollback() {}
    std::optional<std::string> get_company_name();
    std::map<std::string, std::string> get_manager_keys_map();
    std::string get_manager_key_label(const std::optional<std::string>& key);

    // --- screens (defined with their screen files) ---
    // Accounts: welcome, sign-in, registration, password changes, dashboards.
    void show_main_screen();
    void show_login();
    // Checks the sign-in fields against the stored bcrypt hash and routes by role.
    void authenticate();
    void show_registration();
    void register_user();
    void show_change_password_force_dialog();
    void save_new_pw(const std::string& new_entry, const std::string& repeat_entry);
    void user_change_password_dialog();
    void do_change(const std::string& dialog, const std::string& old_entry,
                   const std::string& new_entry, const std::string& repeat_entry);
    void show_employee_landing_page();
    void show_manager_landing_page();
    void show_admin_landing_page();
    // The dashboard of current_user's role: "admin", "manager", every other role the employee's.
    void show_landing_page_for_role();
    // Entry fields of the sign-in and registration screens; stale once their screen is gone.
    std::string username_entry, password_entry;
    std::string reg_realname, reg_user, reg_pw, reg_pw_confirm, reg_dept, reg_mgr_key;

    // Absences: entry screen, range picker, home-office series.
    void show_absence_form();
    void open_homeoffice_series_dialog();
    // Checks the typed period and stores it for the signed-in user; messages on failure.
    void save_absence();
    // Refills my_abs_tree with the signed-in user's absences, newest start first.
    void load_my_absences();
    // Deletes the selected rows of my_abs_tree after one question; without a selection, nothing.
    void delete_my_absence();
    // Sorts `tree` by `column`; that column's heading then sorts the other way.
    void sort_treeview_column(const std::string& tree, const std::string& column, bool descending);
    // The headings of `columns` sort their column, ascending on the first click.
    void make_columns_sortable(const std::string& tree, const std::vector<std::string>& columns);
    // Range picker: no start, no end, today's month.
    void reset_interactive_picker();
    // Builds the picker's navigation row and day grid into `parent`, then draws it.
    void build_interactive_picker(const std::string& parent);
    void render_interactive_calendar();
    void on_calendar_click(std::chrono::year_month_day date);
    void change_interactive_month(int delta);
    // Widgets of the entry screen built last; stale once it is gone.
    std::string s_e, e_e, r_c, my_abs_tree;
    std::string interactive_lbl, interactive_grid;
    // Target calendar of the entry screen built last; one variable for the whole run.
    std::string cal_var;
    // Month shown in the series dialogs' grids; open dialogs share it.
    int ho_cal_year = 0;
    unsigned ho_cal_month = 1;

    // Calendars.
    // Builds the calendar screen for view "month", "year" or "list" of "Büro", "Werkstatt" or
    // "Alle", restoring the remembered filters, and fills the grid area once.
    void show_calendar(const std::string& view, const std::string& calendar_type);
    // Empties the grid area, sets the navigation title and builds the view current_view names.
    void update_calendar_view();
    void prev_month();
    void next_month();
    void prev_year();
    void next_year();
    // Carries a month of 0 or 13 into the year, then update_calendar_view.
    void update_calendar_view_wrap();
    void toggle_homeoffice_filter();
    // Rebuilds the list view of current_calendar in scope "month" or "year".
    void switch_list_view_scope(const std::string& scope);
    // `which` ("dept", "group" or "team") changed: take over the boxes, remember them, redraw.
    void _on_calendar_filter_change(const std::string& which);
    // Refills the team box's entries for the group it shows; the shown text stays.
    void _reload_team_filter_options_from_group();
    // Month grid of year/month (0: the shown one) and year grid of current_year, into
    // grid_container.
    void create_month_grid(int year = 0, int month = 0);
    void create_year_grid();
    // Opens a new legend window for the view on display.
    void show_legend_window(const std::string& view, const std::string& cal_type);
    // The calendar filters as the absence query reads them.
    core::CalendarFilters calendar_filters() const;
    // Rows (real_name, start_date, end_date, reason, department, team colour, department colour)
    // of the company's absences overlapping start..end (DD.MM.YYYY), through the current filters.
    std::vector<db::Row> get_absences_for_period(const std::string& start, const std::string& end,
                                                 const std::string& cal_type);
    // Name (real_name, null as "") to colour for rows of get_absences_for_period.
    std::map<std::string, std::string> get_employee_colors_for_calendar(
        const std::vector<db::Row>& absences, const std::string& cal_type) const;
    // True when d_str lies within the row's start and end dates; false when any does not read.
    static bool is_date_in_absence(const std::string& d_str, const db::Row& row);
    // The list view of "Alle" into grid_container, for list_view_scope.
    void create_employee_list_view();
    // The calendar screen's grid area and the list view's sort box; empty when not built.
    std::string grid_container;
    std::string list_sort_combo;
    // Navigation title and filter boxes of the calendar screen built last; stale once it is gone.
    std::string year_label;
    std::string dept_combo, group_combo, team_combo;
    std::string homeoffice_var;
    // Group box label to manager key; "Alle Gruppen" to none.
    std::map<std::string, std::optional<std::string>> group_label_to_key;

    // Manager tools.
    // The weekly overview: the area's people by ISO week of current_year_overview.
    void show_manager_absence_overview();
    // Re-reads people and absences and redraws table_container for the year, team and sort.
    void draw_overview_table();
    void prev_year_overview();
    void next_year_overview();
    // 52 or 53: the ISO week of 28 December.
    static int get_max_week_number(int year);
    // The entry screen for one person of the area.
    void show_manager_absence_for_user(std::int64_t user_id, const std::string& user_name);
    // Opens an employee creation window below `parent` ("." when empty) and returns its path;
    // its <Destroy> tells that it has closed.
    std::string create_employee_dialog(const std::string& parent);
    // Opens a further "Teams" window for the signed-in manager's area.
    void show_manager_team_management();
    // Widgets of the overview and of the entry screen for a person; stale once they are gone.
    std::string year_lbl_ov, table_container, user_abs_tree;
    // The overview's team filter and sort box values; one variable each for the whole run.
    std::string mgr_sel_team, sort_var;
    // Team name to id for the overview's filter box; rebuilt with the screen.
    std::map<std::string, std::int64_t> mgr_team_map;

    // Administration.
    void show_admin_user_management();
    void show_admin_absence_overview();
    void show_admin_departments_management_impl();
    void show_admin_manager_keys();
    // The department window while it exists; at most one is open.
    std::string dept_win;

    tk::Interp& tk() { return root; }
    tk::Dialogs& dialogs() { return *dialogs_; }
    db::Session& session() { return *session_; }

    // State named by the screens; public so that screens and tests read them directly.
    tk::Interp& root;
    std::string main_frame;
    std::string content_frame;
    std::unique_ptr<ConfigManager> config_manager;
    std::unique_ptr<tk::Photo> brand_logo_tk;
    std::unique_ptr<tk::Photo> earth_img_tk;
    // The logo of the calendar screen's dark header, scaled once on first use.
    std::unique_ptr<tk::Photo> calendar_logo_tk;
    db::ConnectionSettings db_params;
    std::string company_key;
    std::string initial_password;

    std::vector<std::string> REASONS;
    std::vector<std::pair<std::string, std::string>> REASON_COLORS;
    std::string HOME_OFFICE_COLOR;

    std::optional<CurrentUser> current_user;

    int current_year = 0;
    int current_month = 0;
    int current_year_overview = 0;
    std::string current_calendar;
    std::string current_view;
    std::string cal_filter_dept;
    std::optional<std::string> cal_filter_manager_key;
    std::optional<std::int64_t> cal_filter_team_id;
    bool filter_homeoffice_only = false;
    std::string list_view_scope;
    std::optional<std::chrono::year_month_day> interactive_start_date;
    std::optional<std::chrono::year_month_day> interactive_end_date;
    int interactive_view_year = 0;
    unsigned interactive_view_month = 0;

    // Path of the calendar screen's grid frame; empty until the calendar screen is built.
    std::string calendar_grid;

private:
    void set_window_icons();
    void load_deployment();
    // Parts of the calendar screen, built in this order by show_calendar.
    void build_calendar_filter_row();
    void restore_calendar_filters();
    void build_calendar_navigation();
    // The remembered filter `key` of the signed-in user; `fallback` without one.
    std::string remembered_filter(const std::string& key, std::string_view fallback) const;
    // Remembers a filter for the signed-in user; a file that cannot be written is reported.
    void remember_filter(const std::string& key, const std::string& value);
    // The id of the team `name` in the chosen group, if there is one.
    std::optional<std::int64_t> find_filter_team(const std::string& name);

    AppEnvironment env_;
    tk::Dialogs* dialogs_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<db::Session> session_;
    bool quit_requested_ = false;
    std::unique_ptr<tk::Photo> window_icon_;
    std::string start_menu_;
    // The pending refresh tick; cancelled with the object so it never fires on a dead one.
    std::string refresh_timer_;
};

}  // namespace merido
