#include "app/absence_manager.h"

namespace merido {

// FIXME: rebuilds the calendar body once the calendar screen exists; nothing to refresh before.
void AbsenceManager::update_calendar_view() {}

}  // namespace merido
