#pragma once
// A window that creates employee accounts with a generated user name and the company's start
// password. A manager's variant puts the employee into the manager's area and a chosen team;
// the administrator's variant into a chosen department.
#include <memory>
#include <optional>
#include <string>

namespace merido {
class AbsenceManager;
}

namespace merido::manager {

class EmployeeCreationDialog : public std::enable_shared_from_this<EmployeeCreationDialog> {
public:
    // Opens a new top-level window below `parent` ("." when empty), so it closes with it.
    // The window lives as long as its widgets, whoever holds the returned pointer.
    static std::shared_ptr<EmployeeCreationDialog> open(AbsenceManager& app,
                                                        const std::string& parent);

    // The top-level window's path; its <Destroy> tells that the dialog has closed.
    const std::string& window() const { return window_; }
    // Creates the account for the typed name; an empty name does nothing.
    void save();

private:
    explicit EmployeeCreationDialog(AbsenceManager& app);
    void build(const std::string& parent);
    std::optional<std::string> chosen_team_id();

    AbsenceManager& app_;
    // Fixed when the window opens, like its choices: a later sign-out or sign-in of someone
    // else does not move this window's employees into another area.
    bool manager_variant_ = false;
    std::optional<std::string> manager_key_;
    std::string manager_department_;
    std::string window_;
    std::string name_entry_;
    std::string choice_box_;
};

}  // namespace merido::manager
