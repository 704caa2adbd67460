#pragma once
// Edits one account's name, role, department, manager key and team.
#include <memory>
#include <string>

#include "screens/admin/list_window.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

class UserManagementWindow;

class UserEditDialog : public std::enable_shared_from_this<UserEditDialog> {
public:
    // `row`: id, name, role, department, area label, team name.
    static std::shared_ptr<UserEditDialog> open(AbsenceManager& app,
                                                std::shared_ptr<UserManagementWindow> owner,
                                                const ListRow& row);

    // Offers the teams of the typed key and selects the row's team when it is one of them.
    void update_teams();
    void save_changes();

    const std::string& window() const { return window_; }

private:
    UserEditDialog(AbsenceManager& app, std::shared_ptr<UserManagementWindow> owner,
                   const ListRow& row);
    void build();

    AbsenceManager& app_;
    tk::Interp& tk_;
    std::shared_ptr<UserManagementWindow> owner_;
    std::string user_id_;
    ListRow row_;
    std::string window_;
    std::string name_entry_, role_box_, dept_box_, key_entry_, team_box_;
};

}  // namespace merido::admin
