#pragma once
// The calendar views' absence question as one statement, and the two rules applied to its
// answer: the colour of each person and whether a day lies inside an absence.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace merido::core {

// The calendar screen's filters as the absence query and the colour rule see them.
struct CalendarFilters {
    bool homeoffice_only = false;
    // A department name; "", or "Alle Abteilungen", means every department.
    std::string department;
    std::optional<std::string> manager_key;
    std::optional<std::int64_t> team_id;
};

using QueryParam = std::variant<std::string, std::int64_t>;

struct AbsenceQuery {
    std::string text;
    // Bound to $1, $2, ... in this order.
    std::vector<QueryParam> params;
};

// Columns: real_name, start_date, end_date, reason, department, team colour, department colour
// of every absence of the company's people overlapping period_start..period_end (DD.MM.YYYY,
// inclusive) seen through the filters of `cal_type` ("Büro", "Werkstatt" or "Alle"). A row whose
// stored start or end the server cannot read as a date is left out, not an error.
AbsenceQuery build_absence_query(const std::string& period_start, const std::string& period_end,
                                 const std::string& company_key, std::string_view cal_type,
                                 const CalendarFilters& filters);

// True when the calendar is narrowed by one of its own filters, so that people get one colour
// each instead of their team's or department's.
bool individual_colors(std::string_view cal_type, const CalendarFilters& filters);

// What the colour rule reads of one result row; empty colour texts count as no colour.
struct ColorSource {
    std::optional<std::string> name;
    std::optional<std::string> team_color;
    std::optional<std::string> department_color;
};

// Name (null as "") to colour; a later row of the same name replaces an earlier one.
std::map<std::string, std::string> employee_colors(const std::vector<ColorSource>& rows,
                                                   std::string_view cal_type, bool individual);

// True when `day` lies within start..end, both inclusive; false when any of the three texts
// does not read as a date.
bool date_in_absence(std::string_view day, std::string_view start, std::string_view end);

}  // namespace merido::core
