#pragma once
// The statements of the weekly overview: the area's teams, its people with their team names,
// and the absences that overlap a year. Only fixed fragments are assembled; every value is a
// bound parameter.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace merido::core {

// The sort box's values, in the order it offers them; the first is the initial choice.
inline constexpr std::array<std::string_view, 4> OVERVIEW_SORT_CHOICES{
    "Name (A-Z)", "Name (Z-A)", "Team (A-Z)", "Team (Z-A)"};

// The ORDER BY terms (on users u) of a sort choice; nullopt for any other text.
std::optional<std::string> overview_order_by(std::string_view sort_choice);

// A date expression for a stored "D.M.YYYY" text column that is NULL instead of an error for
// any text that does not read as an existing date (the same reading as parse_date).
std::string tolerant_date_sql(std::string_view column);

// Teams of the area, ordered by name. $1 manager key, $2 company key.
// Columns: id, name.
std::string overview_teams_statement();

// The area's people with their team's name (NULL without a team). $1 manager key,
// $2 company key, and $3 the team id when `with_team`. Columns: id, real_name,
// manager_department_id, team name. Unknown sort choices sort by name.
std::string overview_users_statement(std::string_view sort_choice, bool with_team);

// Absences of the area's people that overlap the year by at least one day. $1 company key,
// $2 manager key, $3 year, and $4 the team id when `with_team`. Columns: user_id, start_date,
// end_date, reason. Rows whose texts are no dates are not returned and never fail the statement.
std::string overview_absences_statement(bool with_team);

}  // namespace merido::core
