#pragma once
// The weekly overview's rule: which absences fall into which ISO-week column of a year, and
// what a week cell shows.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace merido::core {

// 52 or 53: the ISO week number of 28 December of `year`.
int max_week_number(int year);

// One stored absence as the overview reads it; dates are the stored texts.
struct OverviewAbsence {
    std::int64_t user_id = 0;
    std::string start_date;
    std::string end_date;
    std::string reason;
};

// One day of an absence inside a week: its reason and "{start} - {end}" from the stored texts.
struct WeekEntry {
    std::string reason;
    std::string period;
    bool operator==(const WeekEntry&) const = default;
};

// Week number (1..max_week_number) to the week's entries, in the order they were added.
using UserWeeks = std::unordered_map<int, std::vector<WeekEntry>>;
using WeekMap = std::unordered_map<std::int64_t, UserWeeks>;

// Every day of every absence that lies in `year` adds one entry under its ISO week number,
// even where that week belongs to the neighbouring ISO year (29.12.2025 lands in week 1 of
// 2025); days whose week number exceeds the year's column count are dropped. Absences whose
// texts do not read as dates are left out.
WeekMap build_week_map(const std::vector<OverviewAbsence>& absences, int year);

// Background of a week cell: the colour of the first entry's reason; white for an unknown
// reason or no entries.
std::string week_cell_color(const std::vector<WeekEntry>& entries);

// The distinct "{reason}\n({period})" texts of a week, first occurrence first, joined by a
// blank line.
std::string week_cell_tooltip(const std::vector<WeekEntry>& entries);

}  // namespace merido::core
