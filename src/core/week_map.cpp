/*
 * Turns stored absences into per-user, per-ISO-week entry lists for one year's overview, and
 * derives a week cell's colour and tooltip from one such list. build_week_map reads the stored
 * date texts with parse_date, clips each absence to the year and files one entry per remaining
 * day. The cell functions then read a single week's vector: its first entry decides the colour,
 * and repeated entries collapse in the tooltip.
 */
#include "core/week_map.h"

#include <algorithm>
#include <chrono>

#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::core {

using namespace std::chrono;

// 28 December always lies in the year's last ISO week, so its week number is the year's column
// count.
int max_week_number(int year) { return iso_week(std::chrono::year{year} / December / 28); }

WeekMap build_week_map(const std::vector<OverviewAbsence>& absences, int year) {
    WeekMap map;
    const int columns = max_week_number(year);
    const sys_days first_of_year{std::chrono::year{year} / January / 1};
    const sys_days last_of_year{std::chrono::year{year} / December / 31};
    for (const auto& absence : absences) {
        const auto start = parse_date(absence.start_date);
        const auto end = parse_date(absence.end_date);
        if (!start || !end) continue;
        // Days outside the year add nothing, so only the part inside it is walked: an absence
        // over decades costs no more than one over the year.
        const sys_days from = std::max(sys_days{*start}, first_of_year);
        const sys_days to = std::min(sys_days{*end}, last_of_year);
        if (from > to) continue;
        const WeekEntry entry{absence.reason, absence.start_date + " - " + absence.end_date};
        // operator[] creates a user's week map only for absences that keep at least one day after
        // clipping.
        auto& weeks = map[absence.user_id];
        for (sys_days day = from; day <= to; day += days{1}) {
            const int week = iso_week(year_month_day{day});
            if (week >= 1 && week <= columns) weeks[week].push_back(entry);
        }
    }
    return map;
}

std::string week_cell_color(const std::vector<WeekEntry>& entries) {
    if (entries.empty()) return "white";
    return reason_color(entries.front().reason).value_or("white");
}

std::string week_cell_tooltip(const std::vector<WeekEntry>& entries) {
    std::vector<const WeekEntry*> distinct;
    for (const auto& entry : entries) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const WeekEntry* known) { return *known == entry; });
        if (!seen) distinct.push_back(&entry);
    }
    std::string text;
    for (const auto* entry : distinct) {
        if (!text.empty()) text += "\n\n";
        // Each distinct entry appears once, so an absence spanning five days of a week adds one
        // tooltip paragraph.
        text += entry->reason + "\n(" + entry->period + ")";
    }
    return text;
}

}  // namespace merido::core
