#include "screens/calendar/employee_list_view.h"

#include <memory>
#include <utility>
#include <variant>

#include "core/dates.h"
#include "core/list_view.h"

namespace merido {
namespace calendar {

TimelineGridHandles build_employee_list_view(AbsenceManager& app,
                                             const std::vector<db::Row>& users,
                                             const std::vector<db::Row>& absences) {
    const auto period =
        core::list_period(app.current_year, app.current_month, app.list_view_scope);
    std::vector<core::ListAbsence> spans;
    spans.reserve(absences.size());
    for (const auto& row : absences)
        spans.push_back({row[0], row.text(1), row.text(2), row.text(3)});
    // An absence whose dates do not read is left out, as the month and year grids leave it out;
    // the rest of the view is still worth showing.
    core::ListDayMap days(period, spans);

    std::vector<core::ListUser> people;
    people.reserve(users.size());
    for (const auto& row : users) people.push_back({row[1], row[2], row[3], row[4]});

    TimelineGridSpec setup;
    setup.container = app.grid_container;
    setup.grid = std::make_shared<const core::TimelineGrid>(
        core::list_grid(period, std::move(people), std::move(days), app.ui_scale));
    setup.font = [&app](int size, bool bold) { return app.font(size, bold); };
    return create_timeline_grid(app.tk(), std::move(setup));
}

}  // namespace calendar

void AbsenceManager::create_employee_list_view() {
    // Without the calendar screen's sort box (or once it is gone) the list sorts by name.
    std::string sort(core::SORT_NAME_ASC);
    if (!list_sort_combo.empty() && root.exists(list_sort_combo))
        sort = root.call({list_sort_combo, "get"});
    const auto statement = core::list_user_statement(
        company_key, {cal_filter_dept, cal_filter_manager_key, cal_filter_team_id}, sort);
    db::Params params;
    for (const auto& value : statement.params)
        std::visit([&params](const auto& v) { params.emplace_back(v); }, value);
    db_execute(statement.sql, params);
    const auto users = fetchall();

    const auto period = core::list_period(current_year, current_month, list_view_scope);
    const auto absences = get_absences_for_period(core::format_date(period.first),
                                                  core::format_date(period.last()),
                                                  current_calendar);
    calendar::build_employee_list_view(*this, users, absences);
}

}  // namespace merido
