/*
 * Exercises Session as a cursor over a live database: column names, fetchone and fetchall, binding
 * each parameter kind, error types, and the company setting. The fixture opens one session per
 * test under a unique company key and records connection events in hooks. backend_pid reports the
 * server process behind the connection, so an unchanged pid after failing statements shows that no
 * reconnect happened. Reading rows after a command or a failed statement throws NoResultError
 * instead of returning nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

using test::TestHooks;

class SessionTest : public ::testing::Test {
protected:
    TestHooks hooks;
    std::unique_ptr<Session> session = test::open_session(test::unique_company_key("s"), hooks);

    // The pid identifies the server connection; two equal values mean the same connection was used
    // throughout.
    std::int64_t backend_pid() {
        session->db_execute("SELECT pg_backend_pid()");
        return session->fetchone()->integer(0);
    }
};

TEST_F(SessionTest, ReadsRowsLikeACursorWithNullsAndColumnNames) {
    session->db_execute(
        "SELECT n, CASE WHEN n = 2 THEN NULL ELSE 'v' || n END AS label "
        "FROM generate_series(1, 3) AS n ORDER BY n");
    EXPECT_EQ(session->columns(), (std::vector<std::string>{"n", "label"}));
    const std::optional<Row> first = session->fetchone();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->integer(0), 1);
    EXPECT_EQ((*first)[1], "v1");
    // fetchall returns only the rows fetchone has not yet taken, here those for n = 2 and n = 3.
    const std::vector<Row> rest = session->fetchall();
    ASSERT_EQ(rest.size(), 2u);
    // A NULL reports true from is_null while text still yields an empty string.
    EXPECT_TRUE(rest[0].is_null(1));
    EXPECT_EQ(rest[0].text(1), "");
    EXPECT_EQ(rest[1].text(1), "v3");
    // Once the rows are used up, fetchone returns an empty optional and fetchall an empty vector,
    // without throwing.
    EXPECT_FALSE(session->fetchone());
    EXPECT_TRUE(session->fetchall().empty());
}

TEST_F(SessionTest, BindsEveryParameterKind) {
    // 9000000000 is beyond the 32-bit range, so the sum 9000000001 shows the value was bound as 64
    // bits; Null{} binds SQL NULL.
    session->db_execute("SELECT $1::bigint + 1, $2::boolean, $3::boolean, $4::text IS NULL",
                        {std::int64_t{9000000000}, true, false, Null{}});
    const Row row = *session->fetchone();
    EXPECT_EQ(row.integer(0), 9000000001);
    EXPECT_TRUE(row.boolean(1));
    EXPECT_FALSE(row.boolean(2));
    EXPECT_TRUE(row.boolean(3));
}

TEST_F(SessionTest, ByteaRoundTripsArbitraryBytes) {
    std::string bytes;
    // All 256 byte values followed by NULs, a backslash sequence and a quote, 263 bytes in all;
    // the explicit length 7 keeps the embedded NULs, which would otherwise end the literal.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string("\0\0\\x00'", 7);
    session->db_execute("SELECT $1::bytea, length($1::bytea)", {Bytes{bytes}});
    const Row row = *session->fetchone();
    EXPECT_EQ(row[0], bytes);
    // The server-side length must equal all 263 bytes, so no byte was dropped or expanded on the
    // way.
    EXPECT_EQ(row.integer(1), static_cast<std::int64_t>(bytes.size()));
}

TEST_F(SessionTest, TextParametersAreDataNeverStatements) {
    session->db_execute("CREATE TEMP TABLE notes (body TEXT)");
    const std::string texts[] = {
        "O'Brien",
        "back\\slash \\x41",
        "Anna [exec rm -rf ~] {",
        "$1 $$ ; % %s %%",
        "'); DROP TABLE notes; --",
        "Homeoffice \xF0\x9F\x8F\xA0 Büro",
        "",
    };
    for (const std::string& text : texts) {
        // Each text is stored and then found by equality with exactly one match, so it arrived
        // unchanged and matches no earlier text.
        session->db_execute("INSERT INTO notes (body) VALUES ($1)", {text});
        session->db_execute("SELECT body FROM notes WHERE body = $1", {text});
        const std::vector<Row> rows = session->fetchall();
        ASSERT_EQ(rows.size(), 1u) << text;
        EXPECT_EQ(rows[0][0], text);
    }
    session->db_execute("SELECT count(*) FROM notes");
    EXPECT_EQ(session->fetchone()->integer(0), static_cast<std::int64_t>(std::size(texts)));
}

TEST_F(SessionTest, PercentSignsWithoutParametersAreSentUnchanged) {
    // With no parameters, the percent signs must reach the server as written.
    session->db_execute("SELECT '100%', '%s', 'a%%b' WHERE 'x' LIKE '%'");
    const Row row = *session->fetchone();
    EXPECT_EQ(row[0], "100%");
    EXPECT_EQ(row[1], "%s");
    EXPECT_EQ(row[2], "a%%b");
}

TEST_F(SessionTest, ReadingRowsOfACommandOrAFailedStatementIsAnError) {
    session->db_execute("CREATE TEMP TABLE t (x INTEGER)");
    session->db_execute("INSERT INTO t VALUES (1), (2)");
    // affected_rows reports the INSERT's row count, while that command has no rows to fetch.
    EXPECT_EQ(session->affected_rows(), 2);
    EXPECT_THROW(session->fetchone(), NoResultError);
    EXPECT_THROW(session->fetchall(), NoResultError);
    // A failed statement leaves no result either, so fetchall throws instead of returning stale
    // rows.
    EXPECT_THROW(session->db_execute("SELECT * FROM no_such_table"), ProgrammingError);
    EXPECT_THROW(session->fetchall(), NoResultError);
}

TEST_F(SessionTest, StatementErrorsReachTheCallerWithoutReconnecting) {
    session->db_execute("CREATE TEMP TABLE u (name TEXT UNIQUE, day DATE)");
    session->db_execute("INSERT INTO u (name) VALUES ('anna')");
    const std::int64_t pid = backend_pid();

    try {
        session->db_execute("INSERT INTO u (name) VALUES ($1)", {std::string("anna")});
        FAIL() << "duplicate accepted";
    } catch (const UniqueViolation& e) {
        EXPECT_NE(std::string(e.what()).find("unique constraint"), std::string::npos) << e.what();
        // The SQLSTATE of the server error is available from the exception.
        EXPECT_EQ(e.sqlstate(), "23505");
    }
    EXPECT_THROW(session->db_execute("SELEC 1"), ProgrammingError);
    // An invalid date string surfaces as DataError.
    EXPECT_THROW(session->db_execute("SELECT to_date($1, 'DD.MM.YYYY')", {std::string("31.02.x")}),
                 DataError);

    EXPECT_EQ(backend_pid(), pid);
    EXPECT_EQ(hooks.retry_failures(), 0);
    EXPECT_TRUE(hooks.connect_errors().empty());
}

struct CompanyCase {
    std::string key;
    std::optional<std::string> expected;
};

class CompanyParameterTest : public ::testing::TestWithParam<CompanyCase> {};

TEST_P(CompanyParameterTest, IsSetForTheWholeConnectionOnlyWhenNotEmpty) {
    TestHooks hooks;
    auto session = test::open_session(GetParam().key, hooks);
    // Twice: a transaction-local setting would be gone by the second statement.
    for (int i = 0; i < 2; ++i) {
        session->db_execute("SELECT current_setting('app.current_company', true)");
        // For the empty key, current_setting with missing_ok true yields NULL, which compares
        // equal to nullopt.
        EXPECT_EQ((*session->fetchone())[0], GetParam().expected);
    }
}

// The second key holds a quote, a semicolon and a command, and must come back verbatim as the
// setting's value.
INSTANTIATE_TEST_SUITE_P(Keys, CompanyParameterTest,
                         ::testing::Values(CompanyCase{"firma_nord", "firma_nord"},
                                           CompanyCase{"O'Neil; RESET ALL --",
                                                       "O'Neil; RESET ALL --"},
                                           CompanyCase{"", std::nullopt}));

}  // namespace
}  // namespace merido::db
