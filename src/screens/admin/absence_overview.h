/*
 * Declares the admin list of absence entries and the dialog that corrects one of them. Both
 * classes inherit enable_shared_from_this and are created through a static open that returns a
 * shared_ptr. The dialog keeps its overview alive through owner_.
 */
#pragma once
// Every absence entry of the company, newest first, with correction and deletion.
#include <memory>
#include <optional>
#include <string>

#include "screens/admin/list_window.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

class AbsenceOverviewWindow : public std::enable_shared_from_this<AbsenceOverviewWindow> {
public:
    static std::shared_ptr<AbsenceOverviewWindow> open(AbsenceManager& app);

    const ListWindow& list() const { return *list_; }

    void load_data();
    void delete_entry(const ListRow& row);
    void edit_entry(const ListRow& row);

private:
    explicit AbsenceOverviewWindow(AbsenceManager& app) : app_(app) {}
    void build();

    AbsenceManager& app_;
    // Empty until build runs. list() dereferences it, so it can only be used on a window returned
    // by open.
    std::optional<ListWindow> list_;
};

// Corrects one entry's dates, reason and calendar.
class AbsenceEditDialog : public std::enable_shared_from_this<AbsenceEditDialog> {
public:
    // `row`: id, user name, start, end, reason, calendar.
    static std::shared_ptr<AbsenceEditDialog> open(AbsenceManager& app,
                                                   std::shared_ptr<AbsenceOverviewWindow> owner,
                                                   const ListRow& row);
    void save_edit();
    const std::string& window() const { return window_; }

private:
    AbsenceEditDialog(AbsenceManager& app, std::shared_ptr<AbsenceOverviewWindow> owner,
                      const ListRow& row)
        : app_(app), owner_(std::move(owner)), row_(row) {}
    void build();

    AbsenceManager& app_;
    std::shared_ptr<AbsenceOverviewWindow> owner_;
    // A copy of the row, taken when the dialog opens.
    ListRow row_;
    std::string window_;
    // Widget paths of the dialog's input fields.
    std::string start_entry_, end_entry_, reason_box_, calendar_box_;
};

}  // namespace merido::admin
