#pragma once
// The parts that the own entry screen and the entry screen for a team member share: the
// "Details" panel with the period, reason and target calendar, and the absence table's columns.
#include <functional>
#include <string>

namespace merido {
class AbsenceManager;
}

namespace merido::absences {

// Builds the panel into `parent` and sets the application's s_e, e_e and r_c to its fields.
// The "Ziel-Kalender:" list, bound to cal_var, shows only when `with_calendar`.
void build_entry_details(AbsenceManager& app, const std::string& parent, bool with_calendar,
                         std::function<void()> on_save);

// A table of absences in `parent` with the hidden id and the columns "Von", "Bis", "Grund",
// "Kalender"; not packed. Returns its path.
std::string create_absence_table(AbsenceManager& app, const std::string& parent);

}  // namespace merido::absences
