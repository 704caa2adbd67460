#pragma once
// Series of single days on chosen weekdays, every week or every second ISO week.
#include <array>
#include <chrono>
#include <vector>

namespace merido::core {

// The longest span a series may cover, in years: longer ones would gather hundreds of thousands
// of days for nobody.
inline constexpr int MAX_SERIES_YEARS = 10;

// Whether `to` lies less than MAX_SERIES_YEARS years after `from` (01.01.2025 to 31.12.2034 is
// the longest span from 01.01.2025). A span that ends before it starts is within the limit.
bool series_span_allowed(std::chrono::year_month_day from, std::chrono::year_month_day to);

// "Jede Woche" and "Alle 2 Wochen"; the values are the interval in weeks.
enum class SeriesInterval { every_week = 1, every_two_weeks = 2 };

// The days from `from` to `to` (both included, ascending) that fall on a ticked weekday
// (index 0 = Monday .. 4 = Friday) and whose ISO week number differs from that of `from` by a
// multiple of the interval. Week numbers are compared without their year, so the rhythm
// follows the printed week numbers across New Year. Empty when `to` is before `from`.
std::vector<std::chrono::year_month_day> generate_series(std::chrono::year_month_day from,
                                                         std::chrono::year_month_day to,
                                                         std::array<bool, 5> weekdays,
                                                         SeriesInterval interval);

}  // namespace merido::core
