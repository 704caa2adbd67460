#pragma once
// Calendar dates: the strict "DD.MM.YYYY" text, ISO weeks, month layout, today's date.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace merido::core {

// Reads "D.M.YYYY" with one or two digits for day and month and four for the year (0001-9999),
// nothing around it; nullopt unless the date exists.
std::optional<std::chrono::year_month_day> parse_date(std::string_view text);

// "DD.MM.YYYY" with two-digit day and month. The date must be valid.
std::string format_date(std::chrono::year_month_day date);

// ISO-8601 week number (1-53) and the year that week belongs to.
int iso_week(std::chrono::year_month_day date);
int iso_week_year(std::chrono::year_month_day date);

// Monday = 0 .. Sunday = 6.
int weekday_monday0(std::chrono::year_month_day date);

// Today by the local clock and time zone.
std::chrono::year_month_day today_local();

// Throws std::out_of_range for a month outside 1-12.
int days_in_month(int year, int month);

// The month's weeks as rows Monday..Sunday holding day numbers, 0 for days of other months;
// four to six rows. Throws std::out_of_range for a month outside 1-12.
std::vector<std::array<int, 7>> month_weeks(int year, unsigned month);

// One day of a month grid: its week row (from 0), its weekday column (0 = Monday) and its date.
struct MonthCell {
    int row;
    int column;
    std::chrono::year_month_day date;
};
// The month's days in grid order, laid out as month_weeks lays them out.
std::vector<MonthCell> month_cells(int year, unsigned month);

}  // namespace merido::core
