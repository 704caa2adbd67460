#pragma once
// Fixed statements that screens send as they are, named so that the benchmarks and the plan
// checks run exactly the text the screens run.

namespace merido::core {

// The person signing in. $1 user name (exactly as typed), $2 company key. Columns: id,
// password_hash, real_name, role, department, manager_key, force_pw_change.
inline constexpr char SIGN_IN_USER_STATEMENT[] =
    "SELECT id, password_hash, real_name, role, department, manager_key, force_pw_change "
    "FROM users WHERE username = $1 AND company_key = $2";

// One person's absences, newest start first; the id breaks ties between equal start dates so
// that the order is the same every time. $1 user id. Columns: id, start_date, end_date, reason,
// calendar.
inline constexpr char USER_ABSENCES_STATEMENT[] =
    "SELECT id, start_date, end_date, reason, calendar FROM absences WHERE user_id = $1 "
    "ORDER BY to_date(start_date, 'DD.MM.YYYY') DESC, id DESC";

// Every absence of the company's people for the administration's overview, newest id first.
// $1 company key. Columns: id, real_name, start_date, end_date, reason, calendar.
inline constexpr char COMPANY_ABSENCES_STATEMENT[] =
    "SELECT a.id, u.real_name, a.start_date, a.end_date, a.reason, a.calendar "
    "FROM absences a JOIN users u ON a.user_id = u.id WHERE u.company_key = $1 "
    "ORDER BY a.id DESC";

}  // namespace merido::core
