#pragma once
// The weekly overview's grid, drawn from what its statements returned.
#include <string>
#include <vector>

#include "core/overview_grid.h"
#include "core/week_map.h"
#include "screens/calendar/timeline_grid.h"

namespace merido {
class AbsenceManager;

namespace manager {

// Draws `people` against the ISO weeks of `year` into `container` (emptied by the caller): a
// click on a name opens the entry screen for that person, and today's week is centred 100 ms
// after the build.
calendar::TimelineGridHandles draw_overview_grid(AbsenceManager& app,
                                                 const std::string& container, int year,
                                                 std::vector<core::OverviewPerson> people,
                                                 const std::vector<core::OverviewAbsence>& absences);

}  // namespace manager
}  // namespace merido
