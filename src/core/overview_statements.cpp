#include "core/overview_statements.h"

namespace merido::core {

std::optional<std::string> overview_order_by(std::string_view sort_choice) {
    // Ties fall back to the id so that equal names keep one order from drawing to drawing.
    if (sort_choice == OVERVIEW_SORT_CHOICES[0]) return "u.real_name ASC, u.id";
    if (sort_choice == OVERVIEW_SORT_CHOICES[1]) return "u.real_name DESC, u.id";
    if (sort_choice == OVERVIEW_SORT_CHOICES[2])
        return "u.manager_department_id ASC, u.real_name ASC, u.id";
    if (sort_choice == OVERVIEW_SORT_CHOICES[3])
        return "u.manager_department_id DESC, u.real_name ASC, u.id";
    return std::nullopt;
}

std::string tolerant_date_sql(std::string_view column) {
    const std::string c(column);
    const std::string day = "split_part(" + c + ", '.', 1)::integer";
    const std::string month = "split_part(" + c + ", '.', 2)::integer";
    const std::string year = "split_part(" + c + ", '.', 3)::integer";
    // Nested CASE, because only CASE fixes the order of evaluation: the casts run only on texts
    // of digits and dots, and make_date only on a year and month in range.
    return "(CASE WHEN " + c + " ~ '^[0-9]{1,2}[.][0-9]{1,2}[.][0-9]{4}$' THEN CASE WHEN " + year +
           " >= 1 AND " + month + " BETWEEN 1 AND 12 THEN CASE WHEN " + day +
           " BETWEEN 1 AND extract(day FROM make_date(" + year + ", " + month +
           ", 1) + interval '1 month' - interval '1 day') THEN make_date(" + year + ", " + month +
           ", " + day + ") END END END)";
}

std::string overview_teams_statement() {
    return "SELECT id, name FROM manager_departments WHERE manager_key = $1 AND company_key = $2 "
           "ORDER BY name";
}

std::string overview_users_statement(std::string_view sort_choice, bool with_team) {
    std::string text =
        "SELECT u.id, u.real_name, u.manager_department_id, md.name FROM users u "
        "LEFT JOIN manager_departments md ON md.id = u.manager_department_id "
        "AND md.company_key = u.company_key "
        "WHERE u.manager_key = $1 AND u.company_key = $2";
    if (with_team) text += " AND u.manager_department_id = $3";
    text += " ORDER BY " + overview_order_by(sort_choice).value_or(*overview_order_by(
                                                                        OVERVIEW_SORT_CHOICES[0]));
    return text;
}

std::string overview_absences_statement(bool with_team) {
    std::string text =
        "SELECT a.user_id, a.start_date, a.end_date, a.reason FROM absences a "
        "JOIN users u ON a.user_id = u.id "
        "WHERE u.company_key = $1 AND u.manager_key = $2";
    if (with_team) text += " AND u.manager_department_id = $4";
    text += " AND " + tolerant_date_sql("a.start_date") + " <= make_date($3::integer, 12, 31)";
    text += " AND " + tolerant_date_sql("a.end_date") + " >= make_date($3::integer, 1, 1)";
    // The first absence of a week gives its colour; by id that is the one recorded first, the
    // same on every drawing.
    text += " ORDER BY a.id";
    return text;
}

}  // namespace merido::core
