#pragma once
// Plausible, repeatable absence periods for one demo person over whole calendar years.
#include <string>
#include <vector>

namespace merido::tools {

struct DemoAbsence {
    std::string start_date;  // "DD.MM.YYYY"
    std::string end_date;
    std::string reason;
};

// Holidays, sick days, occasional trips and appointments, and for office staff home-office days,
// in the years first_year..last_year, without overlaps. The same seed gives the same periods.
std::vector<DemoAbsence> demo_absences(unsigned seed, bool office, int first_year, int last_year);

}  // namespace merido::tools
