#pragma once
// The administrator's list of the company's accounts: create, edit, reset a password, delete.
#include <memory>
#include <optional>
#include <string>

#include "screens/admin/list_window.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

class UserManagementWindow : public std::enable_shared_from_this<UserManagementWindow> {
public:
    // Opens a new window; it lives as long as its widgets do.
    static std::shared_ptr<UserManagementWindow> open(AbsenceManager& app);

    const ListWindow& list() const { return *list_; }

    void refresh();
    void create();
    void edit_full_user(const ListRow& row);
    void admin_reset_pw(const ListRow& row);
    void delete_user(const ListRow& row);

    // Reloads the list once the toplevel `dialog` has been destroyed.
    void reload_on_close(const std::string& dialog);

private:
    explicit UserManagementWindow(AbsenceManager& app) : app_(app) {}
    void build();

    AbsenceManager& app_;
    std::optional<ListWindow> list_;
};

}  // namespace merido::admin
