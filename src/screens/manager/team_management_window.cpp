/*
 * Shows one manager's teams in a treeview and adds, renames and deletes them. open places the
 * object in a shared pointer before build, so the buttons can hold the window object. build takes
 * the manager key once; refresh, add and remove filter or insert by it. edit and remove address a
 * team by the database id kept in the hidden column of the focused row. Every change ends with
 * refresh, which reloads the whole list from the database.
 */
#include "screens/manager/team_management_window.h"

#include "app/absence_manager.h"
#include "db/transaction.h"

namespace merido::manager {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 500;

// An empty key binds SQL NULL, as in the other statements.
db::Param key_param(const std::optional<std::string>& key) {
    return key ? db::Param(*key) : db::Param(db::Null{});
}

}  // namespace

TeamManagementWindow::TeamManagementWindow(AbsenceManager& app) : app_(app) {}

std::shared_ptr<TeamManagementWindow> TeamManagementWindow::open(AbsenceManager& app) {
    std::shared_ptr<TeamManagementWindow> window(new TeamManagementWindow(app));
    window->build();
    return window;
}

// Creates a button whose command calls the given member function through a shared pointer, so the
// window object outlives the pointer that open returned.
std::string TeamManagementWindow::button(const std::string& parent, const std::string& text,
                                         const char* style,
                                         void (TeamManagementWindow::*action)()) {
    auto& tk = app_.root;
    const auto path = tk.create("ttk::button", parent, {"-text", text, "-style", style});
    tk.configure(path, {"-command", tk.command(path, [self = shared_from_this(), action] {
                            ((*self).*action)();
                        })});
    return path;
}

void TeamManagementWindow::build() {
    auto& tk = app_.root;
    // Without a signed-in user the key stays empty and binds NULL in every statement.
    if (app_.current_user) manager_key_ = app_.current_user->manager_key;

    // The parent is the root window, so this window is not tied to the current screen.
    window_ = tk.create("toplevel", ".");
    tk.call({"wm", "title", window_, "Teams"});
    app_.center_window(window_, kWidth, kHeight);
    const auto frame = tk.create("ttk::frame", window_, {"-padding", app_.px(20)});
    tk.pack(frame, {"-fill", "both", "-expand", 1});

    tree_ = tk.create("ttk::treeview", frame,
                      {"-columns", tk::list_obj({"id", "n"}), "-show", "headings"});
    tk.call({tree_, "column", "id", "-width", 0, "-stretch", 0});
    // Left out of the displayed columns, the zero-width id column leaves no pixel either.
    tk.configure(tree_, {"-displaycolumns", tk::list_obj({"n"})});
    tk.call({tree_, "heading", "n", "-text", "Name"});
    tk.pack(tree_, {"-fill", "both", "-expand", 1});

    const auto buttons = tk.create("ttk::frame", frame);
    tk.pack(buttons, {"-pady", app_.px(10)});
    tk.pack(button(buttons, "Neu", "TButton", &TeamManagementWindow::add),
            {"-side", "left", "-padx", app_.px(5)});
    tk.pack(button(buttons, "Bearbeiten", "TButton", &TeamManagementWindow::edit),
            {"-side", "left", "-padx", app_.px(5)});
    tk.pack(button(buttons, "Löschen", "Danger.TButton", &TeamManagementWindow::remove),
            {"-side", "left", "-padx", app_.px(5)});

    refresh();
}

void TeamManagementWindow::refresh() {
    auto& tk = app_.root;
    // Passing the list of all top-level items deletes every row in one call.
    tk.call({tree_, "delete", tk.call_obj({tree_, "children", ""})});
    app_.db_execute(
        "SELECT id, name FROM manager_departments WHERE manager_key = $1 AND company_key = $2 "
        "ORDER BY id",
        {key_param(manager_key_), app_.company_key});
    for (const auto& row : app_.fetchall())
        tk.call({tree_, "insert", "", "end", "-values", tk::list_obj({row.text(0), row.text(1)})});
}

std::optional<std::pair<std::string, std::string>> TeamManagementWindow::focused_team() {
    auto& tk = app_.root;
    const auto item = tk.call({tree_, "focus"});
    // The focus can name an item that is gone, for example after a refresh. That case and no focus
    // both return nullopt.
    if (item.empty() || !tk.call_int({tree_, "exists", item})) return std::nullopt;
    return std::pair{tk.call({tree_, "set", item, "id"}), tk.call({tree_, "set", item, "n"})};
}

void TeamManagementWindow::add() {
    const auto name = app_.dialogs().ask_string("Neu", "Team:");
    // Cancel or an empty name does nothing. Duplicate names are not checked.
    if (!name || name->empty()) return;
    app_.db_execute(
        "INSERT INTO manager_departments (manager_key, name, company_key) VALUES ($1, $2, $3)",
        {key_param(manager_key_), *name, app_.company_key});
    refresh();
}

void TeamManagementWindow::edit() {
    const auto team = focused_team();
    if (!team) return;
    const auto name = app_.dialogs().ask_string("Edit", "Neuer Name:", team->second);
    if (!name || name->empty()) return;
    // The row is matched by id and company only, not by the manager key.
    app_.db_execute("UPDATE manager_departments SET name = $1 WHERE id = $2 AND company_key = $3",
                    {*name, team->first, app_.company_key});
    refresh();
}

void TeamManagementWindow::remove() {
    const auto team = focused_team();
    if (!team) return;
    if (!app_.dialogs().ask_yes_no("Löschen", "Team löschen? (User verlieren Zuordnung)")) return;
    {
        // Both or neither: no user may be left pointing to a team that no longer exists.
        db::Transaction tx(app_.session());
        app_.db_execute("DELETE FROM manager_departments WHERE id = $1 AND company_key = $2",
                        {team->first, app_.company_key});
        app_.db_execute(
            "UPDATE users SET manager_department_id = NULL WHERE manager_department_id = $1 "
            "AND company_key = $2",
            {team->first, app_.company_key});
        // Commit comes after both statements. If either one throws, control leaves the block
        // before the commit and skips the refresh.
        tx.commit();
    }
    refresh();
}

}  // namespace merido::manager

namespace merido {

// The returned pointer is discarded; the button commands keep the window object alive.
void AbsenceManager::show_manager_team_management() {
    manager::TeamManagementWindow::open(*this);
}

}  // namespace merido
