/*
 * Builds the employee list view's timeline grid. list_period fixes the first day and the number of
 * columns, and list_user_statement builds the parameterised query whose rows become ListUser
 * values. ListDayMap turns absences into one reason index per name and day. list_grid makes all
 * headings and name cells at once and gives TimelineGrid a lambda that works out each body cell
 * when it is drawn, using shared ListBodyData. The day map must be built with the same period that
 * is passed to list_grid, because its rows have that period's day count and are indexed by column.
 */
#include "core/list_view.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/colors.h"
#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::core {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::string_view kNameFallbackColor = "#95a5a6";
constexpr std::string_view kUnknownReasonColor = "#ccc";

bool is_weekend(year_month_day day) { return weekday_monday0(day) >= 5; }

bool has_text(const std::optional<std::string>& value) { return value && !value->empty(); }

// What the cell function reads: the day map turned into one lookup per row and day.
struct ListBodyData {
    std::vector<std::string> names;
    // These point into `map` of the same object. std::map nodes never move, and the object lives
    // behind a shared_ptr, so the pointers stay valid for as long as the cell lambda does.
    std::vector<const std::vector<std::uint32_t>*> days;  // per row; nullptr without absences
    std::vector<bool> weekend;                            // per column
    ListDayMap map;
};

}  // namespace

year_month_day ListPeriod::day(int column) const {
    return year_month_day{sys_days{first} + days{column}};
}

ListPeriod list_period(int year, int month, std::string_view scope) {
    using namespace std::chrono;
    ListPeriod period;
    // Any scope text other than "year" gives a single month.
    period.year_scope = scope == "year";
    if (period.year_scope) {
        period.first = std::chrono::year{year} / January / 1;
        const year_month_day next = std::chrono::year{year + 1} / January / 1;
        // The length of the year, so 2024 gives 366 columns and 2023 gives 365.
        period.day_count = static_cast<int>((sys_days{next} - sys_days{period.first}).count());
        period.column_width = 25;
    } else {
        period.first = std::chrono::year{year} / static_cast<unsigned>(month) / 1;
        // days_in_month throws std::out_of_range for a month outside 1-12, so a bad month fails
        // here.
        period.day_count = days_in_month(year, month);
        period.column_width = 35;
    }
    return period;
}

BoundStatement list_user_statement(const std::string& company_key, const ListFilters& filters,
                                   std::string_view sort) {
    BoundStatement statement;
    statement.sql =
        "SELECT u.id, u.real_name, u.department, md.name, d.color FROM users u "
        "LEFT JOIN manager_departments md ON u.manager_department_id = md.id "
        "LEFT JOIN departments d ON u.department = d.name AND u.company_key = d.company_key "
        "WHERE u.company_key = $1";
    statement.params.emplace_back(company_key);
    // The value is pushed before the condition is written, so the placeholder number equals the
    // new size of params. The company key is always $1, so with a department and a team filter
    // they become $2 and $3.
    auto add = [&](std::string_view condition, StatementParam value) {
        statement.params.push_back(std::move(value));
        statement.sql += " AND " + std::string(condition) + " = $" +
                         std::to_string(statement.params.size());
    };
    // An empty department or ALL_DEPARTMENTS adds no condition.
    if (!filters.department.empty() && filters.department != ALL_DEPARTMENTS)
        add("u.department", filters.department);
    if (filters.manager_key) add("u.manager_key", *filters.manager_key);
    if (filters.team_id) add("u.manager_department_id", *filters.team_id);
    // Every other sort text, SORT_NAME_ASC included, falls through to name ascending.
    if (sort == SORT_NAME_DESC)
        statement.sql += " ORDER BY u.real_name DESC";
    else if (sort == SORT_TEAM_DEPARTMENT)
        statement.sql += " ORDER BY u.department ASC, md.name ASC, u.real_name ASC";
    else
        statement.sql += " ORDER BY u.real_name ASC";
    return statement;
}

ListDayMap::ListDayMap(const ListPeriod& period, const std::vector<ListAbsence>& absences) {
    const sys_days first{period.first};
    // Each absence is clipped to the period: 25.12.2023-03.01.2024 in January 2024 fills columns 0
    // to 2.
    const sys_days last = first + days{period.day_count - 1};
    std::map<std::string, std::uint32_t> index_of;
    for (const auto& absence : absences) {
        const auto start = parse_date(absence.start);
        const auto end = parse_date(absence.end);
        // Unreadable dates are only counted, and the absence adds nothing.
        if (!start || !end) {
            ++unreadable_;
            continue;
        }
        const sys_days from = std::max(sys_days{*start}, first);
        const sys_days to = std::min(sys_days{*end}, last);
        // An absence that lies entirely outside the period registers neither its reason nor its
        // name.
        if (from > to) continue;
        // Reason indices start at 1 in order of first appearance, which leaves 0 to mean no
        // absence. The first reason seen gets 1, which refers to reasons_[0].
        auto [it, added] = index_of.try_emplace(absence.reason, 0);
        if (added) {
            reasons_.push_back(absence.reason);
            it->second = static_cast<std::uint32_t>(reasons_.size());
        }
        auto& row = days_[absence.name];
        // A row is allocated only once a name has an absence inside the period; days_of returns
        // nullptr for everyone else.
        if (row.empty()) row.assign(static_cast<std::size_t>(period.day_count), 0);
        // Days that overlap are simply overwritten, so the later absence in the list wins.
        for (sys_days d = from; d <= to; d += days{1})
            row[static_cast<std::size_t>((d - first).count())] = it->second;
    }
}

const std::vector<std::uint32_t>* ListDayMap::days_of(
    const std::optional<std::string>& name) const {
    const auto it = days_.find(name);
    return it == days_.end() ? nullptr : &it->second;
}

const std::string* ListDayMap::reason(const std::optional<std::string>& name, int column) const {
    const auto* row = days_of(name);
    if (!row || column < 0 || column >= static_cast<int>(row->size())) return nullptr;
    const auto index = (*row)[static_cast<std::size_t>(column)];
    return index == 0 ? nullptr : &reasons_[index - 1];
}

// Each later rule overrides the earlier ones. In year scope the first of a month beats the weekend
// colour, so Saturday 1 June 2024 gets the first-of-month colour.
std::string list_heading_color(year_month_day day, bool year_scope) {
    std::string color = "#ebf5fb";
    if (!year_scope && static_cast<unsigned>(day.month()) % 2 == 0) color = "#d6eaf8";
    if (is_weekend(day)) color = "#bdc3c7";
    if (year_scope && day.day() == std::chrono::day{1}) color = "#f39c12";
    return color;
}

TimelineHeading list_heading(year_month_day day, bool year_scope) {
    TimelineHeading heading;
    heading.background = list_heading_color(day, year_scope);
    heading.layout = HeadingLayout::stacked_top;
    heading.lines.push_back({std::to_string(static_cast<unsigned>(day.day())), 8, true, ""});
    heading.lines.push_back(
        {std::string(GERMAN_DAYS_SHORT[static_cast<std::size_t>(weekday_monday0(day))]), 7, false,
         ""});
    return heading;
}

TimelineRow list_name_cell(const ListUser& user) {
    TimelineRow row;
    row.name = user.real_name.value_or("");
    // Empty strings count as missing: the team is used first, then the department, then "-".
    row.second_line =
        has_text(user.team) ? *user.team : has_text(user.department) ? *user.department : "-";
    row.background =
        has_text(user.department_color) ? *user.department_color : std::string(kNameFallbackColor);
    row.foreground = text_color_for_bg(row.background);
    return row;
}

TimelineCell list_body_cell(const std::string& name, const std::string* reason, bool weekend) {
    TimelineCell cell;
    // A day without absence only gets its weekend or weekday background, with no tooltip or
    // symbol.
    if (!reason) {
        cell.background = weekend ? "#f2f3f4" : "white";
        return cell;
    }
    // A reason that reason_color does not know still shows, in the fallback colour.
    cell.background = reason_color(*reason).value_or(std::string(kUnknownReasonColor));
    cell.tooltip = name + ": " + *reason;
    if (*reason == REASON_HOME_OFFICE)
        cell.symbol = TimelineText{std::string(HOUSE_SYMBOL), 12, false, "white"};
    return cell;
}

TimelineGrid list_grid(const ListPeriod& period, std::vector<ListUser> users, ListDayMap days,
                       double scale) {
    std::vector<TimelineHeading> headings;
    headings.reserve(static_cast<std::size_t>(period.day_count));
    // The day map is moved into the shared data, so the lambda owns it after this function
    // returns.
    auto data = std::make_shared<ListBodyData>(ListBodyData{{}, {}, {}, std::move(days)});
    for (int c = 0; c < period.day_count; ++c) {
        headings.push_back(list_heading(period.day(c), period.year_scope));
        data->weekend.push_back(is_weekend(period.day(c)));
    }
    std::vector<TimelineRow> rows;
    rows.reserve(users.size());
    for (const auto& user : users) {
        rows.push_back(list_name_cell(user));
        data->names.push_back(user.real_name.value_or(""));
        // Called on data->map and not on the `days` argument, which has been moved from; pointers
        // into the argument would dangle.
        data->days.push_back(data->map.days_of(user.real_name));
    }
    // Indexes have no bounds check, so row must be below users.size() and column below
    // period.day_count.
    auto cells = [data](int row, int column) {
        const auto* days = data->days[static_cast<std::size_t>(row)];
        const std::uint32_t index = days ? (*days)[static_cast<std::size_t>(column)] : 0;
        const std::string* reason = index ? &data->map.reason_text(index) : nullptr;
        return list_body_cell(data->names[static_cast<std::size_t>(row)], reason,
                              data->weekend[static_cast<std::size_t>(column)]);
    };
    return TimelineGrid(period.column_width, std::move(headings), std::move(rows), cells, scale);
}

}  // namespace merido::core
