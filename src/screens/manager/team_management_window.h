#pragma once
// The "Teams" window: lists the teams of one manager's area and adds, renames and deletes them.
// Each window keeps the manager key it read when it opened.
#include <memory>
#include <optional>
#include <string>

namespace merido {
class AbsenceManager;
}

namespace merido::manager {

class TeamManagementWindow : public std::enable_shared_from_this<TeamManagementWindow> {
public:
    // Opens a new window for the signed-in user's manager key; it lives as long as its widgets.
    static std::shared_ptr<TeamManagementWindow> open(AbsenceManager& app);

    const std::string& window() const { return window_; }
    void refresh();
    void add();
    void edit();
    // Deletes the focused team and detaches its members, both or neither.
    void remove();

private:
    explicit TeamManagementWindow(AbsenceManager& app);
    void build();
    // The focused row's id and name; nullopt without a focused row.
    std::optional<std::pair<std::string, std::string>> focused_team();
    std::string button(const std::string& parent, const std::string& text, const char* style,
                       void (TeamManagementWindow::*action)());

    AbsenceManager& app_;
    std::optional<std::string> manager_key_;
    std::string window_;
    std::string tree_;
};

}  // namespace merido::manager
