/*
 * Limits how long a weekday series may run and lists its dates day by day, keeping only days that
 * fall on a ticked weekday and lie the right distance, in ISO week numbers, from the first day.
 */
#include "core/week_series.h"

#include "core/dates.h"

namespace merido::core {

bool series_span_allowed(std::chrono::year_month_day from, std::chrono::year_month_day to) {
    using namespace std::chrono;
    // Example: starting on 15.03.2025 the limit is 15.03.2035, so an end of 14.03.2035 is allowed
    // and 15.03.2035 is not.
    year_month_day limit = (from.year() + years{MAX_SERIES_YEARS}) / from.month() / from.day();
    // From 29 February the limit falls on the last day of February.
    if (!limit.ok()) limit = year_month_day{limit.year() / limit.month() / last};
    return sys_days{to} < sys_days{limit};
}

std::vector<std::chrono::year_month_day> generate_series(std::chrono::year_month_day from,
                                                         std::chrono::year_month_day to,
                                                         std::array<bool, 5> weekdays,
                                                         SeriesInterval interval) {
    using std::chrono::days;
    using std::chrono::sys_days;
    std::vector<std::chrono::year_month_day> result;
    const int step = static_cast<int>(interval);
    const int start_week = iso_week(from);
    for (sys_days day{from}; day <= sys_days{to}; day += days{1}) {
        const std::chrono::year_month_day date{day};
        const int weekday = weekday_monday0(date);
        if (weekday > 4 || !weekdays[weekday]) continue;
        // Every two weeks from week 3 keeps weeks 3, 5 and 7; going from week 52 into week 1 gives
        // -51, which is odd, so week 1 is skipped and week 2 is kept.
        if ((iso_week(date) - start_week) % step != 0) continue;
        result.push_back(date);
    }
    return result;
}

}  // namespace merido::core
