/*
 * Keeps collected days in an ordered set of sys_days, so duplicates collapse and iteration is
 * already ascending. collected_day_line formats one day for display.
 */
#include "core/collected_days.h"

#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::core {

void CollectedDays::toggle(std::chrono::year_month_day day) {
    const std::chrono::sys_days key{day};
    // erase returns how many were removed, so zero means the day was absent and is inserted
    // instead.
    if (days_.erase(key) == 0) days_.insert(key);
}

std::size_t CollectedDays::add(const std::vector<std::chrono::year_month_day>& days) {
    std::size_t added = 0;
    for (const auto& day : days) {
        if (days_.insert(std::chrono::sys_days{day}).second) ++added;
    }
    return added;
}

bool CollectedDays::contains(std::chrono::year_month_day day) const {
    return days_.count(std::chrono::sys_days{day}) > 0;
}

std::vector<std::chrono::year_month_day> CollectedDays::ascending() const {
    return {days_.begin(), days_.end()};
}

std::string collected_day_line(std::chrono::year_month_day day) {
    const int weekday = weekday_monday0(day);
    // weekday_monday0 gives 0 for Monday, so 5 and 6 are the weekend.
    const std::string name = weekday < 5 ? std::string(german_days_short()[weekday]) : "WE";
    return format_date(day) + " (" + name + ") - " + std::string(REASON_HOME_OFFICE);
}

}  // namespace merido::core
