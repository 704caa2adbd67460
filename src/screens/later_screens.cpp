#include "app/absence_manager.h"

// FIXME: screens that have not been built yet. Each definition leaves this file when its screen
// is written; until then the buttons that lead to them do nothing.
namespace merido {

void AbsenceManager::create_employee_list_view() {}
void AbsenceManager::show_manager_absence_overview() {}
void AbsenceManager::create_employee_dialog(const std::string&) {}
void AbsenceManager::show_manager_team_management() {}
void AbsenceManager::show_admin_user_management() {}
void AbsenceManager::show_admin_absence_overview() {}
void AbsenceManager::show_admin_departments_management_impl() {}
void AbsenceManager::show_admin_manager_keys() {}

}  // namespace merido
