/*
 * Classifies a SQL text as reading or writing by its first word after leading blanks and comments.
 * That word is compared without regard to case against four reading keywords, and any other word,
 * or none, counts as a write.
 */
#include "core/statement_kind.h"

#include <array>
#include <cctype>

namespace merido::core {

namespace {

// Skips blanks, "-- line" and "/* block */" comments; an unclosed block comment ends the text.
std::string_view skip_blanks_and_comments(std::string_view sql) {
    // Loops because blanks and comments may alternate any number of times before the first
    // keyword.
    for (;;) {
        while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.front()))) {
            sql.remove_prefix(1);
        }
        if (sql.starts_with("--")) {
            const auto end = sql.find('\n');
            sql.remove_prefix(end == std::string_view::npos ? sql.size() : end + 1);
        } else if (sql.starts_with("/*")) {
            const auto end = sql.find("*/", 2);
            sql.remove_prefix(end == std::string_view::npos ? sql.size() : end + 2);
        } else {
            return sql;
        }
    }
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only `a` is lower-cased, so `b` must already be lower case, as every entry of kReading
        // is.
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

}  // namespace

bool is_read_only_statement(std::string_view sql) {
    sql = skip_blanks_and_comments(sql);
    std::size_t n = 0;
    while (n < sql.size() && std::isalpha(static_cast<unsigned char>(sql[n]))) ++n;
    const std::string_view keyword = sql.substr(0, n);
    static constexpr std::array<std::string_view, 4> kReading = {"select", "show", "values",
                                                                 "table"};
    for (std::string_view k : kReading) {
        if (equals_ignoring_case(keyword, k)) return true;
    }
    return false;
}

}  // namespace merido::core
