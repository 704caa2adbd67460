/*
 * Shows the company's departments in a list window and opens a dialog to create or edit one. Each
 * button action holds a shared pointer to the window object, which keeps it alive. Each dialog
 * holds the window, so saving in a dialog can reload the list through rf. Deleting or renaming a
 * department also updates the department name stored on users, with both steps inside one
 * transaction. Each row is tinted with its department colour through a Treeview tag.
 */
#include "screens/admin/departments_window.h"

#include "app/absence_manager.h"
#include "db/transaction.h"

namespace merido {

void AbsenceManager::show_admin_departments_management_impl() {
    // Only one departments window is kept. If the remembered path still names a live window, that
    // window is raised instead of a second one being opened.
    if (!dept_win.empty() && root.exists(dept_win)) {
        root.call({"raise", dept_win});
        return;
    }
    // The returned pointer is dropped here; the button actions keep the object alive.
    dept_win = admin::DepartmentsWindow::open(*this)->list().window();
}

namespace admin {
namespace {

// Positions of the values in a displayed row, which has no hidden id: name first, then colour.
enum RowField { kName = 0, kColor };

}  // namespace

std::shared_ptr<DepartmentsWindow> DepartmentsWindow::open(AbsenceManager& app) {
    std::shared_ptr<DepartmentsWindow> window(new DepartmentsWindow(app));
    window->build();
    return window;
}

void DepartmentsWindow::build() {
    list_.emplace(app_, ListWindowSpec{
                            .title = "Abteilungen",
                            .width = 600,
                            .height = 450,
                            .padding = 10,
                            .columns = {{"n", "Name"}, {"c", "Farbe"}},
                            .button_row_pady = 5,
                        });
    auto self = shared_from_this();
    list_->add_button("Neu", "TButton", [self] { self->ad(); });
    list_->add_row_button("Bearbeiten", "TButton",
                          [self](const ListRow& row) { self->edit_dept(row); });
    list_->add_row_button("Löschen", "Danger.TButton",
                          [self](const ListRow& row) { self->delete_dept(row); });
    rf();
}

// Configures a tag named after the colour, so rows with the same colour share one tag, and an
// empty colour becomes white. For example, an empty stored colour gives the tag "bg_#ffffff". A
// text that Tk rejects as a colour also falls back to that tag through the recursive call.
std::string DepartmentsWindow::tint(const std::string& stored_color) {
    const std::string color = stored_color.empty() ? std::string("#ffffff") : stored_color;
    const std::string tag = "bg_" + color;
    try {
        app_.root.call({list_->tree(), "tag", "configure", tag, "-background", color,
                        "-foreground", AbsenceManager::_text_color_for_bg(color)});
        return tag;
    } catch (const tk::TclError&) {
        // A stored text Tk cannot read as a colour must not keep the list from loading.
        return tint("#ffffff");
    }
}

void DepartmentsWindow::rf() {
    // Returns quietly if the window was closed, since a dialog may call this after its list is
    // gone.
    if (!list_->alive()) return;
    app_.db_execute("SELECT name, color FROM departments WHERE company_key = $1 ORDER BY id",
                    {app_.company_key});
    std::vector<ListRow> rows;
    std::vector<std::string> tags;
    for (const auto& row : app_.fetchall()) {
        rows.push_back({row.text(kName), row.text(kColor)});
        // Adds one tag per row, in row order, and fill pairs the tags with rows by index.
        tags.push_back(tint(row.text(kColor)));
    }
    list_->fill(rows, tags);
}

void DepartmentsWindow::ad() {
    DepartmentDialog::open(app_, shared_from_this(), std::nullopt, kDefaultDepartmentColor);
}

void DepartmentsWindow::edit_dept(const ListRow& row) {
    DepartmentDialog::open(app_, shared_from_this(), row.at(kName), row.at(kColor));
}

void DepartmentsWindow::delete_dept(const ListRow& row) {
    const auto& name = row.at(kName);
    // Declining leaves everything unchanged.
    if (!app_.dialogs().ask_yes_no(
            "Löschen", "Abteilung '" + name + "' löschen?\nBenutzer werden aktualisiert."))
        return;
    {
        // The department row and the users' references to it change together. The block ends the
        // transaction before the list is reloaded.
        db::Transaction tx(app_.session());
        app_.db_execute("DELETE FROM departments WHERE name = $1 AND company_key = $2",
                        {name, app_.company_key});
        app_.db_execute(
            "UPDATE users SET department = NULL WHERE department = $1 AND company_key = $2",
            {name, app_.company_key});
        tx.commit();
    }
    rf();
}

std::shared_ptr<DepartmentDialog> DepartmentDialog::open(AbsenceManager& app,
                                                         std::shared_ptr<DepartmentsWindow> owner,
                                                         std::optional<std::string> old_name,
                                                         std::string color) {
    std::shared_ptr<DepartmentDialog> dialog(
        new DepartmentDialog(app, std::move(owner), std::move(old_name), std::move(color)));
    dialog->build();
    return dialog;
}

void DepartmentDialog::build() {
    auto& tk = app_.root;
    window_ = owner_->list().window();
    window_ = tk.create("toplevel", window_);
    tk.call({"wm", "title", window_, old_name_ ? "Bearbeiten" : "Neue Abteilung"});
    app_.center_window(window_, 400, 300);

    const auto label = tk.create("ttk::label", window_, {"-text", "Name:"});
    tk.pack(label, {"-padx", app_.px(10), "-pady", app_.px(5)});
    name_entry_ = tk.create("ttk::entry", window_);
    // Only the edit dialog starts with the old name filled in.
    if (old_name_) tk.call({name_entry_, "insert", 0, *old_name_});
    tk.pack(name_entry_, {"-padx", app_.px(10), "-pady", app_.px(5)});
    auto self = shared_from_this();
    const auto pick_button =
        tk.create("ttk::button", window_, {"-text", "Farbe wählen", "-style", "TButton"});
    tk.configure(pick_button, {"-command", tk.command(pick_button, [self] { self->pick(); })});
    tk.pack(pick_button, {"-pady", app_.px(5)});
    const auto save_button =
        tk.create("ttk::button", window_, {"-text", "Speichern", "-style", "TButton"});
    tk.configure(save_button, {"-command", tk.command(save_button, [self] { self->save(); })});
    tk.pack(save_button, {"-pady", app_.px(10)});
}

void DepartmentDialog::pick() {
    // A cancelled colour chooser leaves the current colour as it is.
    if (const auto chosen = app_.dialogs().choose_color(color_, "Farbe wählen")) color_ = *chosen;
}

void DepartmentDialog::save() {
    auto& tk = app_.root;
    const std::string name = tk.call({name_entry_, "get"});
    // An empty name saves nothing and keeps the dialog open.
    if (name.empty()) return;
    if (!old_name_) {
        app_.db_execute("INSERT INTO departments (name, color, company_key) VALUES ($1, $2, $3)",
                        {name, color_, app_.company_key});
    } else {
        // A rename also moves every user of the old name in this company to the new name, so no
        // user is left pointing at a name that no longer exists.
        db::Transaction tx(app_.session());
        app_.db_execute(
            "UPDATE departments SET name = $1, color = $2 WHERE name = $3 AND company_key = $4",
            {name, color_, *old_name_, app_.company_key});
        app_.db_execute(
            "UPDATE users SET department = $1 WHERE department = $2 AND company_key = $3",
            {name, *old_name_, app_.company_key});
        tx.commit();
    }
    owner_->rf();
    tk.destroy(window_);
}

}  // namespace admin
}  // namespace merido
