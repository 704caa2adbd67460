/*
 * Sets up the main window, the database session and the application's starting state, and forwards
 * database and colour calls to their helpers. The constructor's order matters. The deployment
 * settings must be read before the session is created from db_params and company_key. ui_scale
 * must be known before the window is sized and the fonts are made. The first screen is shown
 * before the refresh timer starts. start_auto_refresh re-arms itself every 30 s, and the
 * destructor cancels the pending tick.
 */
#include "app/absence_manager.h"

#include <iostream>

#include "app/database_wait.h"
#include "app/platform.h"
#include "app/resources.h"
#include "core/colors.h"
#include "core/ui_scale.h"
#include "core/dates.h"
#include "core/vocabulary.h"
#include "db/lookups.h"
#include "settings/config_manager.h"

namespace merido {

namespace {
// The main window size in pixels before scaling, and the refresh period of 30 s.
constexpr int kMainWidth = 1400;
constexpr int kMainHeight = 950;
constexpr int kRefreshMs = 30000;
}  // namespace

// Without a dialog implementation it throws before touching any window. Missing exit and resource
// folder settings get their defaults here, before anything uses them.
AbsenceManager::AbsenceManager(tk::Interp& root_window, AppEnvironment env)
    : root(root_window), env_(std::move(env)), dialogs_(env_.dialogs) {
    if (!dialogs_) throw std::invalid_argument("AbsenceManager needs a dialog implementation");
    if (!env_.exit) env_.exit = [](int status) { std::exit(status); };
    if (env_.resource_dir.empty()) env_.resource_dir = default_resource_dir();

    // Any failure, including the call's absence on this system, is ignored.
    platform::set_app_user_model_id("merido.cloud.edition.2.0");
    root.call({"wm", "title", ".", "Merido"});
    set_window_icons();
    // Fonts are sized in points and grow with the display's density by themselves; the fixed
    // pixel sizes follow through px().
    ui_scale = core::ui_scale_for(std::stod(root.call({"tk", "scaling"})));
    const int width = px(kMainWidth);
    const int height = px(kMainHeight);
    int screen_width = root.call_int({"winfo", "screenwidth", "."});
    int screen_height = root.call_int({"winfo", "screenheight", "."});
    // Centres the window on the screen. At scale 1 on a 1920x1080 screen this gives
    // "1400x950+260+65".
    int x = screen_width / 2 - width / 2;
    int y = screen_height / 2 - height / 2;
    root.call({"wm", "geometry", ".",
               std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                   "+" + std::to_string(y)});
    root.call({"wm", "minsize", ".", px(800), px(600)});
    root.call({".", "configure", "-background", "white"});

    config_manager = std::make_unique<ConfigManager>(env_.settings_dir);
    fonts_ = std::make_unique<Fonts>(root, ui_scale);
    _init_branding();

    // Fills db_params, company_key and initial_password, which the session below is built from. If
    // this fails, it has already shown its message.
    load_deployment();
    db::SessionHooks hooks;
    // A failed first connection ends the program with status 1. A failed retry or a lost write
    // only shows a message.
    hooks.on_connect_failed = [this](const std::string& error) {
        dialogs_->show_error("Verbindungsfehler",
                             "Keine Verbindung zur Cloud-Datenbank:\n" + error);
        env_.exit(1);
    };
    hooks.on_retry_failed = [this] {
        dialogs_->show_error(
            "Datenbankfehler",
            "Verbindung zum Server verloren.\nBitte starten Sie das Programm neu.");
    };
    hooks.on_write_lost = [this] {
        dialogs_->show_error("Datenbankfehler",
                             "Verbindung zum Server verloren.\nDie letzte Änderung wurde "
                             "möglicherweise nicht gespeichert. Bitte prüfen Sie die Anzeige.");
    };
    // The session's waits for the socket go through wait_for_database with this interpreter and
    // the deadline.
    hooks.wait_readable = [this](int socket, std::chrono::steady_clock::time_point deadline) {
        return wait_for_database(root, socket, deadline);
    };
    session_ = std::make_unique<db::Session>(db_params, company_key, std::move(hooks));
    connect_db();

    HOME_OFFICE_COLOR = std::string(core::HOME_OFFICE_COLOR);
    REASONS = core::reasons();
    REASON_COLORS = core::reason_colors();

    // Every navigation state starts at today's month and year: calendars, weekly overview and
    // range picker.
    auto today = core::today_local();
    current_year = static_cast<int>(today.year());
    current_month = static_cast<int>(static_cast<unsigned>(today.month()));
    current_year_overview = current_year;
    current_calendar = std::string(core::CALENDAR_OFFICE);
    current_view = "month";
    cal_filter_dept = std::string(core::ALL_DEPARTMENTS);
    list_view_scope = "month";
    interactive_view_year = current_year;
    interactive_view_month = static_cast<unsigned>(current_month);

    create_styles();
    create_widgets();
    show_main_screen();
    // The first call refreshes immediately if a calendar is showing, and then arms the 30 s timer.
    start_auto_refresh();
}

AbsenceManager::~AbsenceManager() {
    try {
        // Cancelling prevents a pending tick from calling back into this destroyed object.
        if (!refresh_timer_.empty()) root.cancel_after(refresh_timer_);
    } catch (...) {
        // Tk is already shutting down; its timers die with it.
    }
}

// A failure with either icon is only printed, and startup continues. The photo is kept in
// window_icon_ only after iconphoto accepts it, so the image lives as long as the window refers to
// it.
void AbsenceManager::set_window_icons() {
    try {
        auto icon = std::make_unique<tk::Photo>(root, resource_path("merido_logox.png").string());
        root.call({"wm", "iconphoto", ".", "-default", icon->name()});
        window_icon_ = std::move(icon);
    } catch (const std::exception& e) {
        std::cout << "Fehler beim PNG Icon: " << e.what() << std::endl;
    }
    try {
        root.call({"wm", "iconbitmap", ".", resource_path("merido_logo.ico").string()});
    } catch (const std::exception& e) {
        std::cout << "Fehler beim ICO Icon: " << e.what() << std::endl;
    }
}

void AbsenceManager::load_deployment() {
    // Settings handed in by the environment are used as they are, and no file is read.
    if (!env_.deployment) {
        const std::filesystem::path file =
            env_.deployment_file.empty() ? default_deployment_file() : env_.deployment_file;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            dialogs_->show_error("Einstellungen fehlen",
                                 "Die Verbindungseinstellungen wurden nicht gefunden.\n"
                                 "Gesucht in: " +
                                     file.string() +
                                     "\n\nBitte wenden Sie sich an Ihre IT-Betreuung.");
            // The throw is reached only if exit returns, so the constructor never goes on without
            // settings.
            env_.exit(1);
            throw db::OperationalError("no deployment settings at " + file.string(), "");
        }
        std::string error;
        env_.deployment = merido::load_deployment(file.string(), error);
        if (!env_.deployment) {
            dialogs_->show_error("Verbindungsfehler",
                                 "Keine Verbindung zur Cloud-Datenbank:\n" + error);
            env_.exit(1);
            throw db::OperationalError(error, "");
        }
    }
    db_params = env_.deployment->db;
    company_key = env_.deployment->company_key;
    initial_password = env_.deployment->initial_password;
}

// Joins `name` onto the resource folder, which the constructor has set.
std::filesystem::path AbsenceManager::resource_path(const std::string& name) const {
    return env_.resource_dir / name;
}

// Screens put their widgets into content_frame, and clear_content empties it. main_frame adds a 10
// px border, scaled.
void AbsenceManager::create_widgets() {
    main_frame = root.create("ttk::frame", ".");
    root.pack(main_frame, {"-fill", "both", "-expand", 1, "-padx", px(10), "-pady", px(10)});
    content_frame = root.create("ttk::frame", main_frame);
    root.pack(content_frame, {"-fill", "both", "-expand", 1});
}

void AbsenceManager::clear_content() {
    for (const auto& child : root.children(content_frame)) root.destroy(child);
}

// idletasks first, so that winfo reports the main window's current place and size. With the main
// window at (100, 50) and 1400x950 at scale 1, a 400x300 window goes to +600+375.
void AbsenceManager::center_window(const std::string& top_level, int width, int height) {
    width = px(width);
    height = px(height);
    root.call({"update", "idletasks"});
    int main_x = root.call_int({"winfo", "x", "."});
    int main_y = root.call_int({"winfo", "y", "."});
    int main_width = root.call_int({"winfo", "width", "."});
    int main_height = root.call_int({"winfo", "height", "."});
    int x = main_x + main_width / 2 - width / 2;
    int y = main_y + main_height / 2 - height / 2;
    root.call({"wm", "geometry", top_level,
               std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) +
                   "+" + std::to_string(y)});
}

// Refreshes only while someone is signed in and the calendar grid still exists. The tick is armed
// again after the check, whether or not it refreshed.
void AbsenceManager::start_auto_refresh() {
    try {
        if (current_user && !calendar_grid.empty() && root.exists(calendar_grid))
            update_calendar_view();
    } catch (const std::exception& e) {
        // Reported like any event-handler error; the next tick is armed regardless so that one
        // failed refresh does not stop the calendar from ever refreshing again.
        root.report_background_error(e.what());
    }
    refresh_timer_ = root.after(kRefreshMs, [this] { start_auto_refresh(); });
}

void AbsenceManager::unbind_all_returns() { root.unbind(".", "<Return>"); }

void AbsenceManager::show_start_menu() {
    // Any earlier menu is destroyed, so only one exists. "Beenden" only sets the flag, and the
    // program entry acts on it.
    if (!start_menu_.empty() && root.exists(start_menu_)) root.destroy(start_menu_);
    start_menu_ = root.create("menu", ".", {"-tearoff", 0});
    root.call({start_menu_, "add", "separator"});
    root.call({start_menu_, "add", "command", "-label", "Merido Software", "-state", "disabled"});
    root.call({start_menu_, "add", "separator"});
    root.call({start_menu_, "add", "command", "-label", "Beenden", "-command",
               root.command(start_menu_, [this] { quit_requested_ = true; })});
    int x = root.call_int({"winfo", "pointerx", "."});
    int y = root.call_int({"winfo", "pointery", "."});
    // The menu opens at the pointer's position on the screen.
    root.call({"tk_popup", start_menu_, x, y});
}

// Hands the key on as a view, or as absent when there is none.
std::string AbsenceManager::_stable_color_for_key(const std::optional<std::string>& key) {
    return core::stable_color_for_key(key ? std::optional<std::string_view>(*key) : std::nullopt);
}

std::string AbsenceManager::_text_color_for_bg(const std::optional<std::string>& hex_color) {
    return core::text_color_for_bg(hex_color ? std::optional<std::string_view>(*hex_color)
                                             : std::nullopt);
}

// Every database call goes through the one session built in the constructor.
void AbsenceManager::connect_db() { session_->connect_db(); }

void AbsenceManager::db_execute(const std::string& query, const db::Params& params) {
    session_->db_execute(query, params);
}

std::optional<db::Row> AbsenceManager::fetchone() { return session_->fetchone(); }
std::vector<db::Row> AbsenceManager::fetchall() { return session_->fetchall(); }

std::optional<std::string> AbsenceManager::get_company_name() {
    return db::get_company_name(*session_);
}

std::map<std::string, std::string> AbsenceManager::get_manager_keys_map() {
    return db::get_manager_keys_map(*session_);
}

std::string AbsenceManager::get_manager_key_label(const std::optional<std::string>& key) {
    return db::get_manager_key_label(*session_, key);
}

}  // namespace merido
