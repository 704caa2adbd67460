#include "core/calendar_filter_options.h"

#include <stdexcept>
#include <vector>

namespace merido::core {

std::string calendar_filter_options_statement(bool departments, bool groups) {
    if (!departments && !groups)
        throw std::invalid_argument("calendar_filter_options_statement: nothing asked for");
    // Each part numbers its rows in its own order; the outer ORDER BY keeps that order within
    // a kind. The first part names the columns and fixes their types for the whole union.
    std::vector<std::string> parts;
    if (departments) {
        parts.push_back(
            "SELECT 1 AS kind, name AS a, NULL::text AS b, NULL::text AS c, "
            "row_number() OVER (ORDER BY LOWER(name)) AS pos "
            "FROM departments WHERE company_key = $1");
    }
    if (groups) {
        // Names and types repeated in case this is the first part; later parts' are ignored.
        parts.push_back(
            "SELECT 2 AS kind, admin_key AS a, NULL::text AS b, NULL::text AS c, 1::bigint AS pos "
            "FROM companies WHERE company_key = $1");
        parts.push_back(
            "SELECT 3, manager_key, NULL, NULL, row_number() OVER () FROM "
            "(SELECT DISTINCT manager_key FROM users WHERE company_key = $1 AND "
            "COALESCE(manager_key, '') <> '') AS used");
        parts.push_back(
            "SELECT 4, key, COALESCE(label, key), NULL, row_number() OVER (ORDER BY id) "
            "FROM manager_keys WHERE company_key = $1");
        parts.push_back(
            "SELECT 5, manager_key, name, id::text, row_number() OVER (ORDER BY name) "
            "FROM manager_departments WHERE company_key = $1");
    }
    std::string text = "SELECT kind, a, b, c FROM (";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += " UNION ALL ";
        text += parts[i];
    }
    return text + ") AS options ORDER BY kind, pos";
}

}  // namespace merido::core
