/*
 * Reads and writes the DD.MM.YYYY dates the program stores, and works out ISO weeks and month
 * layouts. parse_date consumes the text piece by piece with take_number and take_dot and accepts
 * only a real calendar day. The ISO week helpers shift a date to its week's Thursday. month_weeks
 * lays a month into Monday-first rows, which month_cells flattens into positioned cells.
 */
#include "core/dates.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace merido::core {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of `min`..`max` ASCII digits at the front of `text` and removes it.
std::optional<int> take_number(std::string_view& text, std::size_t min, std::size_t max) {
    std::size_t length = 0;
    int value = 0;
    while (length < text.size() && is_digit(text[length])) {
        // A digit run longer than max fails instead of being split, so 123.4.2025 is rejected
        // rather than read as day 12.
        if (length == max) return std::nullopt;
        value = value * 10 + (text[length] - '0');
        ++length;
    }
    if (length < min) return std::nullopt;
    text.remove_prefix(length);
    return value;
}

bool take_dot(std::string_view& text) {
    if (text.empty() || text.front() != '.') return false;
    text.remove_prefix(1);
    return true;
}

// The Thursday of a date's ISO week decides the week's year.
sys_days iso_thursday(year_month_day date) {
    const sys_days d{date};
    // Monday shifts by +3 and Sunday by -3.
    return d + days{3 - weekday_monday0(date)};
}

void check_month(int month_number) {
    if (month_number < 1 || month_number > 12) throw std::out_of_range("month outside 1-12");
}

}  // namespace

std::optional<year_month_day> parse_date(std::string_view text) {
    const auto d = take_number(text, 1, 2);
    if (!d || !take_dot(text)) return std::nullopt;
    const auto m = take_number(text, 1, 2);
    if (!m || !take_dot(text)) return std::nullopt;
    const auto y = take_number(text, 4, 4);
    // Trailing text and year 0000 are rejected; 1.2.2025x fails here.
    if (!y || !text.empty() || *y == 0) return std::nullopt;
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)},
                              day{static_cast<unsigned>(*d)}};
    // ok() rejects days past the month's end, so 29.02.2025 gives nullopt while 29.02.2024 is
    // accepted.
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string format_date(year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
    return text;
}

int weekday_monday0(year_month_day date) {
    return static_cast<int>(std::chrono::weekday{sys_days{date}}.iso_encoding()) - 1;
}

int iso_week(year_month_day date) {
    const sys_days thursday = iso_thursday(date);
    const sys_days new_year{year_month_day{year_month_day{thursday}.year(), month{1}, day{1}}};
    // Counts whole weeks from 1 January of the Thursday's year. 30.12.2024 has Thursday
    // 02.01.2025, one day in, so it is week 1 of 2025.
    return static_cast<int>((thursday - new_year).count() / 7) + 1;
}

int iso_week_year(year_month_day date) {
    return static_cast<int>(year_month_day{iso_thursday(date)}.year());
}

year_month_day today_local() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned tm instead of the shared static buffer that localtime uses.
    if (localtime_r(&now, &local) == nullptr) throw std::runtime_error("local time unavailable");
    return year_month_day{year{local.tm_year + 1900},
                          month{static_cast<unsigned>(local.tm_mon + 1)},
                          day{static_cast<unsigned>(local.tm_mday)}};
}

int days_in_month(int year_number, int month_number) {
    check_month(month_number);
    const std::chrono::year_month_day_last last{
        year{year_number}, std::chrono::month_day_last{month{static_cast<unsigned>(month_number)}}};
    // year_month_day_last yields the month's last day, such as 29 for February 2024.
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::vector<std::array<int, 7>> month_weeks(int year_number, unsigned month_number) {
    check_month(static_cast<int>(month_number));
    const int length = days_in_month(year_number, static_cast<int>(month_number));
    int column = weekday_monday0(year_month_day{year{year_number}, month{month_number}, day{1}});
    // The first row starts at the weekday column of the 1st, and zeros mark cells outside the
    // month. A month starting on a Wednesday leaves columns 0 and 1 of its first row at 0.
    std::vector<std::array<int, 7>> weeks(1, std::array<int, 7>{});
    for (int d = 1; d <= length; ++d) {
        if (column == 7) {
            weeks.push_back(std::array<int, 7>{});
            column = 0;
        }
        weeks.back()[column++] = d;
    }
    return weeks;
}

std::vector<MonthCell> month_cells(int year_number, unsigned month_number) {
    const auto weeks = month_weeks(year_number, month_number);
    std::vector<MonthCell> cells;
    for (std::size_t row = 0; row < weeks.size(); ++row) {
        for (int column = 0; column < 7; ++column) {
            const int day_number = weeks[row][column];
            // Zero cells are skipped, so cells holds one entry per day with its row and
            // Monday-based column.
            if (day_number == 0) continue;
            cells.push_back({static_cast<int>(row), column,
                             year_month_day{year{year_number}, month{month_number},
                                            day{static_cast<unsigned>(day_number)}}});
        }
    }
    return cells;
}

}  // namespace merido::core
