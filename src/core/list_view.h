#pragma once
// The rules of the employee list view: its period, the user statement, the day map, and the
// headings, name cells and day cells it puts into a timeline grid.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/timeline_grid.h"

namespace merido::core {

// The days shown: a whole year ("year"), or one month (any other scope text).
struct ListPeriod {
    std::chrono::year_month_day first;
    int day_count = 0;
    int column_width = 0;
    bool year_scope = false;
    std::chrono::year_month_day day(int column) const;
    std::chrono::year_month_day last() const { return day(day_count - 1); }
};
ListPeriod list_period(int year, int month, std::string_view scope);

inline constexpr std::string_view SORT_NAME_ASC = "Name (A-Z)";
inline constexpr std::string_view SORT_NAME_DESC = "Name (Z-A)";
inline constexpr std::string_view SORT_TEAM_DEPARTMENT = "Team/Abt. (A-Z)";

struct ListFilters {
    std::string department;  // "Alle Abteilungen" or empty: no department condition
    std::optional<std::string> manager_key;
    std::optional<std::int64_t> team_id;
};

using StatementParam = std::variant<std::string, std::int64_t>;
// Statement text with $n placeholders and the values bound to them, in order.
struct BoundStatement {
    std::string sql;
    std::vector<StatementParam> params;
};

// Columns id, real_name, department, team name, department colour of the company's users that
// pass the filters, ordered by the sort box text (unknown texts sort by name ascending).
BoundStatement list_user_statement(const std::string& company_key, const ListFilters& filters,
                                   std::string_view sort);

// One person of the list, as the user statement returns them.
struct ListUser {
    std::optional<std::string> real_name;
    std::optional<std::string> department;
    std::optional<std::string> team;
    std::optional<std::string> department_color;
};

// One absence as the absence query returns it (name, start, end, reason).
struct ListAbsence {
    std::optional<std::string> name;
    std::string start;
    std::string end;
    std::string reason;
};

// Name → day of the period → reason. People are matched by name; a later absence wins a day;
// an absence whose dates do not read is left out.
class ListDayMap {
public:
    ListDayMap(const ListPeriod& period, const std::vector<ListAbsence>& absences);
    // The reason of `name` on the period's day `column`; nullptr when there is none.
    const std::string* reason(const std::optional<std::string>& name, int column) const;
    // The absences left out because their dates did not read.
    int unreadable() const { return unreadable_; }
    // Per day of the period 0 (no absence) or a reason index for reason_text; nullptr for a
    // name without absences in the period.
    const std::vector<std::uint32_t>* days_of(const std::optional<std::string>& name) const;
    const std::string& reason_text(std::uint32_t index) const { return reasons_.at(index - 1); }

private:
    // Per name one entry per day: 0 for none, else 1 + index into reasons_.
    std::map<std::optional<std::string>, std::vector<std::uint32_t>> days_;
    std::vector<std::string> reasons_;
    int unreadable_ = 0;
};

std::string list_heading_color(std::chrono::year_month_day day, bool year_scope);
TimelineHeading list_heading(std::chrono::year_month_day day, bool year_scope);
TimelineRow list_name_cell(const ListUser& user);
// `reason` is nullptr for a day without absence.
TimelineCell list_body_cell(const std::string& name, const std::string* reason, bool weekend);

// The whole grid of the list view; the body is computed cell by cell when it is drawn. Its sizes
// grow by `scale` for a high-density display.
TimelineGrid list_grid(const ListPeriod& period, std::vector<ListUser> users, ListDayMap days,
                       double scale = 1.0);

}  // namespace merido::core
