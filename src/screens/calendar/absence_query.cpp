// The calendar views' absence statement and the rules applied to its rows.

#include "app/absence_manager.h"
#include "core/absence_query.h"

namespace merido {

// Bundles the home-office switch, department, manager key and team id into one value, so the
// absence statement and the per-person colour rule read the same filter state.
core::CalendarFilters AbsenceManager::calendar_filters() const {
    return {filter_homeoffice_only, cal_filter_dept, cal_filter_manager_key, cal_filter_team_id};
}

// Builds the statement for the period, company and calendar type under the current filters, copies
// its parameters into db::Params, runs it and returns every row.
std::vector<db::Row> AbsenceManager::get_absences_for_period(const std::string& start,
                                                             const std::string& end,
                                                             const std::string& cal_type) {
    const auto query =
        core::build_absence_query(start, end, company_key, cal_type, calendar_filters());
    db::Params params;
    params.reserve(query.params.size());
    // Each parameter is a variant; visiting it hands the held alternative to emplace_back, so
    // db::Params builds its own value from whichever type it is.
    for (const auto& value : query.params)
        std::visit([&params](const auto& v) { params.emplace_back(v); }, value);
    db_execute(query.text, params);
    return fetchall();
}

std::map<std::string, std::string> AbsenceManager::get_employee_colors_for_calendar(
    const std::vector<db::Row>& absences, const std::string& cal_type) const {
    std::vector<core::ColorSource> sources;
    sources.reserve(absences.size());
    // The first, sixth and seventh columns of each absence row are the inputs to the colour
    // choice.
    for (const auto& row : absences) sources.push_back({row[0], row[5], row[6]});
    return core::employee_colors(sources, cal_type,
                                 core::individual_colors(cal_type, calendar_filters()));
}

// Checks the date against the row's second and third columns via core::date_in_absence.
bool AbsenceManager::is_date_in_absence(const std::string& d_str, const db::Row& row) {
    return core::date_in_absence(d_str, row.text(1), row.text(2));
}

}  // namespace merido
