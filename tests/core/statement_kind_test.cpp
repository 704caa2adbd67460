/*
 * Checks is_read_only_statement against a table of statements: blanks and line or block comments
 * before the first word are skipped, and that word must match whole, in any case. Writing
 * statements, a WITH that deletes, transaction commands, empty text, an unclosed comment and
 * comment-only text all count as not read-only.
 */
#include "core/statement_kind.h"

#include <gtest/gtest.h>

namespace merido::core {
namespace {

TEST(StatementKindTest, OnlyPlainReadingStatementsMayBeRepeated) {
    struct Case {
        const char* sql;
        bool read_only;
    };
    const Case cases[] = {
        {"SELECT 1", true},
        {"  select id FROM users", true},
        {"\n\t-- comment\nSELECT 1", true},
        {"/* a */ /* b */ Select 1", true},
        {"SHOW server_version", true},
        {"VALUES (1)", true},
        {"TABLE users", true},
        {"INSERT INTO absences VALUES (1)", false},
        {"update users SET x = 1", false},
        {"DELETE FROM absences", false},
        {"WITH d AS (DELETE FROM absences RETURNING id) SELECT count(*) FROM d", false},
        {"BEGIN", false},
        {"COMMIT", false},
        {"SELECTED", false},
        {"", false},
        {"/* unclosed SELECT 1", false},
        {"-- only a comment", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_read_only_statement(c.sql), c.read_only) << c.sql;
    }
}

}  // namespace
}  // namespace merido::core
