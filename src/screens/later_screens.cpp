#include "app/absence_manager.h"

// FIXME: screens that have not been built yet. Each definition leaves this file when its screen
// is written; until then the buttons that lead to them do nothing.
namespace merido {

void AbsenceManager::show_calendar(const std::string&, const std::string&) {}
void AbsenceManager::update_calendar_view() {}
std::vector<db::Row> AbsenceManager::get_absences_for_period(const std::string&, const std::string&,
                                                             const std::string&) {
    return {};
}

}  // namespace merido
