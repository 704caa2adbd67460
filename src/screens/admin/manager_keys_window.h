/*
 * Declares the manager key list window and the dialog that relabels one key. Both are created only
 * through open, which builds the widgets after the shared_ptr exists so that button actions can
 * capture shared_from_this.
 */
#pragma once
// The company's manager keys with their labels: create (typed or generated), relabel, delete.
#include <memory>
#include <optional>
#include <string>

#include "screens/admin/list_window.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

class ManagerKeysWindow : public std::enable_shared_from_this<ManagerKeysWindow> {
public:
    static std::shared_ptr<ManagerKeysWindow> open(AbsenceManager& app);

    const ListWindow& list() const { return *list_; }

    void refresh();
    void add();
    void edit(const ListRow& row);
    void delete_key(const ListRow& row);

private:
    explicit ManagerKeysWindow(AbsenceManager& app) : app_(app) {}
    void build();

    AbsenceManager& app_;
    // Empty until build runs; list() dereferences it.
    std::optional<ListWindow> list_;
};

// Gives every row of one key a new label.
class KeyRenameDialog : public std::enable_shared_from_this<KeyRenameDialog> {
public:
    // `row`: key, label.
    static std::shared_ptr<KeyRenameDialog> open(AbsenceManager& app,
                                                 std::shared_ptr<ManagerKeysWindow> owner,
                                                 const ListRow& row);
    void save_rename();
    const std::string& window() const { return window_; }
    const std::string& entry() const { return entry_; }

private:
    KeyRenameDialog(AbsenceManager& app, std::shared_ptr<ManagerKeysWindow> owner,
                    const ListRow& row)
        : app_(app), owner_(std::move(owner)), row_(row) {}
    void build();

    AbsenceManager& app_;
    // Keeps the list window alive while the dialog is open, so save_rename can refresh it.
    std::shared_ptr<ManagerKeysWindow> owner_;
    // A copy of the key and label row, taken at open.
    ListRow row_;
    std::string window_;
    std::string entry_;
};

}  // namespace merido::admin
