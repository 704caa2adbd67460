/*
 * Lists the company's manager keys with their labels and lets the admin add, relabel or delete
 * them. Add and delete ask the user through the app's dialogs and then write to the database
 * directly. Relabelling opens a KeyRenameDialog, which holds this window and calls refresh after
 * its update. The rows are read back in id order after every change.
 */
#include "screens/admin/manager_keys_window.h"

#include "app/absence_manager.h"
#include "core/credentials.h"

namespace merido {

// Each call opens a new window; no existing window is reused.
void AbsenceManager::show_admin_manager_keys() { admin::ManagerKeysWindow::open(*this); }

namespace admin {
namespace {

// Positions in a row: the key, then its label.
enum RowField { kKey = 0, kLabel };

}  // namespace

std::shared_ptr<ManagerKeysWindow> ManagerKeysWindow::open(AbsenceManager& app) {
    std::shared_ptr<ManagerKeysWindow> window(new ManagerKeysWindow(app));
    window->build();
    return window;
}

void ManagerKeysWindow::build() {
    list_.emplace(app_, ListWindowSpec{
                            .title = "Manager Keys",
                            .width = 600,
                            .height = 500,
                            .background = "white",
                            .columns = {{"key", "Key"}, {"lbl", "Label"}},
                        });
    auto self = shared_from_this();
    list_->add_button("Neu", "TButton", [self] { self->add(); });
    list_->add_row_button("Bearbeiten", "TButton", [self](const ListRow& row) { self->edit(row); });
    list_->add_row_button("Löschen", "Danger.TButton",
                          [self](const ListRow& row) { self->delete_key(row); });
    refresh();
}

void ManagerKeysWindow::refresh() {
    if (!list_->alive()) return;
    app_.db_execute("SELECT key, label FROM manager_keys WHERE company_key = $1 ORDER BY id",
                    {app_.company_key});
    std::vector<ListRow> rows;
    for (const auto& row : app_.fetchall()) rows.push_back({row.text(kKey), row.text(kLabel)});
    list_->fill(rows);
}

void ManagerKeysWindow::add() {
    // Cancelling this first prompt adds nothing.
    const auto typed = app_.dialogs().ask_string("Neu", "Key (leer=auto):");
    if (!typed) return;
    // An empty answer gets a generated key instead of an empty one.
    const std::string key = typed->empty() ? core::generated_manager_key() : *typed;
    const auto label = app_.dialogs().ask_string("Label", "Name:");
    app_.db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
                    {key, label ? db::Param(*label) : db::Param(db::Null{}), app_.company_key});
    refresh();
}

void ManagerKeysWindow::edit(const ListRow& row) {
    KeyRenameDialog::open(app_, shared_from_this(), row);
}

void ManagerKeysWindow::delete_key(const ListRow& row) {
    if (!app_.dialogs().ask_yes_no("Löschen", "Key löschen?")) return;
    // Deletes by key within this company only, so a key with the same text in another company
    // stays.
    app_.db_execute("DELETE FROM manager_keys WHERE key = $1 AND company_key = $2",
                    {row.at(kKey), app_.company_key});
    refresh();
}

std::shared_ptr<KeyRenameDialog> KeyRenameDialog::open(AbsenceManager& app,
                                                       std::shared_ptr<ManagerKeysWindow> owner,
                                                       const ListRow& row) {
    std::shared_ptr<KeyRenameDialog> dialog(new KeyRenameDialog(app, std::move(owner), row));
    dialog->build();
    return dialog;
}

void KeyRenameDialog::build() {
    auto& tk = app_.root;
    // Created under the list window's toplevel, and prefilled below with the current label from
    // the row.
    window_ = tk.create("toplevel", owner_->list().window(), {"-background", "white"});
    tk.call({"wm", "title", window_, "Bereich bearbeiten"});
    app_.center_window(window_, 500, 350);
    const auto frame = tk.create("ttk::frame", window_, {"-padding", app_.px(20)});
    tk.pack(frame, {"-fill", "both", "-expand", 1});
    const auto heading = tk.create("ttk::label", frame,
                                   {"-text", "Bereich umbenennen", "-font", app_.font(16, true)});
    tk.pack(heading, {"-pady", app_.px(0, 20)});
    const auto label = tk.create("ttk::label", frame, {"-text", "Neuer Name:"});
    tk.pack(label, {"-anchor", "w"});
    entry_ = tk.create("ttk::entry", frame, {"-width", 30, "-font", app_.font(11)});
    tk.call({entry_, "insert", 0, row_.at(kLabel)});
    tk.pack(entry_, {"-fill", "x", "-pady", app_.px(10)});
    // Focus goes to the entry so the new name can be typed at once.
    tk.call({"focus", entry_});
    auto self = shared_from_this();
    const auto save =
        tk.create("ttk::button", frame, {"-text", "Speichern", "-style", "Big.TButton"});
    tk.configure(save, {"-command", tk.command(save, [self] { self->save_rename(); })});
    tk.pack(save, {"-fill", "x", "-pady", app_.px(20)});
    // Pressing Return in the entry saves, just as the button does.
    tk.bind(entry_, "<Return>", [self](const tk::CallbackArgs&) { self->save_rename(); });
}

void KeyRenameDialog::save_rename() {
    auto& tk = app_.root;
    const std::string label = tk.call({entry_, "get"});
    // An empty label saves nothing and leaves the dialog open.
    if (label.empty()) return;
    app_.db_execute("UPDATE manager_keys SET label = $1 WHERE key = $2 AND company_key = $3",
                    {label, row_.at(kKey), app_.company_key});
    // The list is reloaded before the dialog is destroyed. refresh returns on its own if the list
    // window is already closed.
    owner_->refresh();
    tk.destroy(window_);
}

}  // namespace admin
}  // namespace merido
