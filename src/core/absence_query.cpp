/*
 * Builds the calendar's absence statement as SQL text with numbered parameters, and applies the
 * colour and day rules to its rows. Conditions are appended in a fixed order, and each bound value
 * takes the placeholder of its position in params. Stored dates pass through readable_date first,
 * so malformed rows drop out instead of failing the statement.
 */
#include "core/absence_query.h"

#include "core/colors.h"
#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::core {
namespace {

// The stored text as a date, or NULL when it does not name a real day. to_date alone raises an
// error for 31.04.2025 or any stray text, and one such row would fail the statement for the
// whole company. Nested CASEs because the server does not promise the order in which the parts
// of an AND are evaluated, and each cast may only run once the part before it has held.
std::string readable_date(const std::string& column) {
    // For '7.4.2025' the parts are 7, 4 and 2025. The int casts sit inside the regex branch, where
    // each part is known to be digits.
    const std::string part = "split_part(" + column + ", '.', ";
    const std::string day = part + "1)::int";
    const std::string month = part + "2)::int";
    const std::string year = part + "3)::int";
    const std::string first_of_month = "make_date(" + year + ", " + month + ", 1)";
    // The day's upper bound is the first of next month minus the first of this month. For April
    // 2025 that is 30, so 31.04.2025 yields NULL instead of a date.
    return "(CASE WHEN " + column + " ~ '^[0-9]{1,2}[.][0-9]{1,2}[.][0-9]{4}$' THEN " +
           "CASE WHEN " + year + " >= 1 AND " + month + " BETWEEN 1 AND 12 THEN " +
           "CASE WHEN " + day + " BETWEEN 1 AND ((" + first_of_month +
           " + interval '1 month')::date - " + first_of_month + ") THEN to_date(" + column +
           ", 'DD.MM.YYYY') END END END)";
}

bool department_filtered(const CalendarFilters& filters) {
    return !filters.department.empty() && filters.department != ALL_DEPARTMENTS;
}

bool has_color(const std::optional<std::string>& color) { return color && !color->empty(); }

}  // namespace

AbsenceQuery build_absence_query(const std::string& period_start, const std::string& period_end,
                                 const std::string& company_key, std::string_view cal_type,
                                 const CalendarFilters& filters) {
    AbsenceQuery query;
    query.text =
        "SELECT u.real_name, a.start_date, a.end_date, a.reason, u.department, md.color, "
        "d.color FROM absences a JOIN users u ON a.user_id = u.id "
        "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
        "LEFT JOIN departments d ON d.name = u.department AND d.company_key = u.company_key "
        "WHERE ";
    auto condition = [&query](const std::string& text) { query.text += text; };
    // Each call appends the value and returns its placeholder, so the nth bound value is always
    // $n. Here period_end becomes $1, period_start $2 and company_key $3.
    auto bind = [&query](QueryParam value) {
        query.params.push_back(std::move(value));
        // Appended rather than "$" + ..., which g++ 12 at -O3 misreports as -Wrestrict.
        std::string placeholder = "$";
        placeholder += std::to_string(query.params.size());
        return placeholder;
    };
    // An absence overlaps the period when it starts by the period's end and ends by its start or
    // later. A NULL from readable_date fails the comparison and drops the row.
    condition(readable_date("a.start_date") + " <= to_date(" + bind(period_end) +
              ", 'DD.MM.YYYY')");
    condition(" AND " + readable_date("a.end_date") + " >= to_date(" + bind(period_start) +
              ", 'DD.MM.YYYY')");
    condition(" AND u.company_key = " + bind(company_key));
    if (filters.homeoffice_only) condition(" AND a.reason = 'Homeoffice'");

    const bool office = cal_type == CALENDAR_OFFICE;
    const bool workshop = cal_type == CALENDAR_WORKSHOP;
    const bool all = cal_type == CALENDAR_ALL;
    if (office) condition(" AND a.calendar = 'Büro'");
    if (workshop) condition(" AND a.calendar = 'Werkstatt'");
    // The department narrows only office and all-calendar views, while manager key and team narrow
    // only workshop and all-calendar views.
    if ((office || all) && department_filtered(filters))
        condition(" AND COALESCE(u.department,'') = " + bind(filters.department));
    if (workshop || all) {
        if (filters.manager_key) condition(" AND u.manager_key = " + bind(*filters.manager_key));
        if (filters.team_id) condition(" AND u.manager_department_id = " + bind(*filters.team_id));
    }
    return query;
}

bool individual_colors(std::string_view cal_type, const CalendarFilters& filters) {
    // In the all-calendar view colours always come from team or department, whatever filters are
    // set.
    if (cal_type == CALENDAR_OFFICE) return department_filtered(filters);
    if (cal_type == CALENDAR_WORKSHOP) return filters.manager_key || filters.team_id;
    return false;
}

std::map<std::string, std::string> employee_colors(const std::vector<ColorSource>& rows,
                                                   std::string_view cal_type, bool individual) {
    std::map<std::string, std::string> colors;
    for (const auto& row : rows) {
        const auto stable = [&row] {
            return stable_color_for_key(row.name ? std::optional<std::string_view>(*row.name)
                                                 : std::nullopt);
        };
        std::string color;
        // Colour priority: a narrowed calendar gives everyone their stable name colour. Otherwise
        // a workshop view prefers the team colour, then any view the department colour, and the
        // stable name colour is the last resort.
        if (individual) {
            color = stable();
        } else if (cal_type == CALENDAR_WORKSHOP && has_color(row.team_color)) {
            color = *row.team_color;
        } else if (has_color(row.department_color)) {
            color = *row.department_color;
        } else {
            color = stable();
        }
        // Keyed by name with null as "", so all nameless rows share one entry.
        colors[row.name.value_or(std::string())] = std::move(color);
    }
    return colors;
}

bool date_in_absence(std::string_view day, std::string_view start, std::string_view end) {
    const auto d = parse_date(day);
    const auto s = parse_date(start);
    const auto e = parse_date(end);
    if (!d || !s || !e) return false;
    return *s <= *d && *d <= *e;
}

}  // namespace merido::core
