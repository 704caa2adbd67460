#pragma once
// The company's departments with their colours; renaming and deleting carry over to the users.
#include <memory>
#include <optional>
#include <string>

#include "screens/admin/list_window.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

// New departments start with this colour unless another is chosen.
inline constexpr const char* kDefaultDepartmentColor = "#3498db";

class DepartmentsWindow : public std::enable_shared_from_this<DepartmentsWindow> {
public:
    static std::shared_ptr<DepartmentsWindow> open(AbsenceManager& app);

    const ListWindow& list() const { return *list_; }

    void rf();
    void ad();
    void edit_dept(const ListRow& row);
    void delete_dept(const ListRow& row);

private:
    explicit DepartmentsWindow(AbsenceManager& app) : app_(app) {}
    void build();
    // The colour's row tag, configured once per reload; white when Tk cannot read the colour.
    std::string tint(const std::string& stored_color);

    AbsenceManager& app_;
    std::optional<ListWindow> list_;
};

// The new-department dialog (no old name) and the edit dialog (with one).
class DepartmentDialog : public std::enable_shared_from_this<DepartmentDialog> {
public:
    static std::shared_ptr<DepartmentDialog> open(AbsenceManager& app,
                                                  std::shared_ptr<DepartmentsWindow> owner,
                                                  std::optional<std::string> old_name,
                                                  std::string color);
    void pick();
    void save();
    const std::string& window() const { return window_; }
    const std::string& chosen_color() const { return color_; }

private:
    DepartmentDialog(AbsenceManager& app, std::shared_ptr<DepartmentsWindow> owner,
                     std::optional<std::string> old_name, std::string color)
        : app_(app), owner_(std::move(owner)), old_name_(std::move(old_name)),
          color_(std::move(color)) {}
    void build();

    AbsenceManager& app_;
    std::shared_ptr<DepartmentsWindow> owner_;
    std::optional<std::string> old_name_;
    std::string color_;
    std::string window_;
    std::string name_entry_;
};

}  // namespace merido::admin
