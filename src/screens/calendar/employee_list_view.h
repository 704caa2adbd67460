#pragma once
// The list view of "Alle": one row per person, one column per day, days coloured by reason.
#include <vector>

#include "app/absence_manager.h"
#include "db/value.h"
#include "screens/calendar/timeline_grid.h"

namespace merido::calendar {

// Builds the view into app.grid_container from the rows of the user statement (id, real_name,
// department, team name, department colour) and of the absence query (real_name, start, end,
// reason, ...), for the app's current scope, year and month.
TimelineGridHandles build_employee_list_view(AbsenceManager& app,
                                             const std::vector<db::Row>& users,
                                             const std::vector<db::Row>& absences);

}  // namespace merido::calendar
