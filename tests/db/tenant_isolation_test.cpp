// Companies stay apart in the database itself: a company's login reaches only its own rows, in
// whatever statement it crafts and whatever it sets, and can change nothing but those rows.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>
#include <string>
#include <vector>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

using PgConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A plain libpq connection, as someone with a copy of the deployment file would open with psql.
PgConn raw_connect(const ConnectionSettings& s) {
    // keys and values are parallel arrays ending in nullptr; the final 0 tells libpq not to parse
    // dbname as a connection string, and sslmode verify-full checks the server against the CA file
    // from the settings.
    const char* keys[] = {"host",        "port",     "dbname", "user", "password",
                          "sslmode",     "sslrootcert", nullptr};
    const char* values[] = {s.host.c_str(),     s.port.c_str(),    s.database.c_str(),
                            s.user.c_str(),     s.password.c_str(), "verify-full",
                            s.ca_file.c_str(),  nullptr};
    PgConn conn(PQconnectdbParams(keys, values, 0), &PQfinish);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // failed connection still gets returned and the statements run on it then fail.
    EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
    return conn;
}

struct Outcome {
    bool ok;
    std::string sqlstate;
    std::vector<std::string> first_column;
};

Outcome run(PGconn* conn, const std::string& sql) {
    PgResult result(PQexec(conn, sql.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    // ok covers both commands and queries that return rows; any other status counts as a failure.
    Outcome out{status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK, "", {}};
    // The SQLSTATE field exists only on errors, so sqlstate stays empty for statements that
    // succeed.
    if (const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) out.sqlstate = state;
    // Only column 0 is collected; for a command PQntuples is zero and the list stays empty.
    for (int i = 0; i < PQntuples(result.get()); ++i)
        out.first_column.emplace_back(PQgetvalue(result.get(), i, 0));
    return out;
}

class TenantIsolationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensure_schema();
        // Isolation here depends on each company having its own login; with one shared login there
        // is nothing to check, so the test is skipped.
        if (!test::company_logins_in_use()) GTEST_SKIP() << "tests run with the shared login";
        for (const std::string* company : {&a, &b}) seed(*company);
    }

    // One row in every table, over the company's own login (its companies row over the
    // provisioning login, which alone may write it).
    void seed(const std::string& company) {
        // admin_key becomes 'ADMIN-' followed by the key, which the end of the first test reads
        // back for B.
        test::provisioning_session(company, hooks)
            ->db_execute("INSERT INTO companies (company_key, company_name, admin_key) "
                         "VALUES ($1, $1, 'ADMIN-' || $1)",
                         {company});
        // All other rows go through the company's own login, so seeding itself must pass the
        // policies.
        auto s = test::open_session(company, hooks);
        s->db_execute(
            "INSERT INTO users (username, real_name, company_key) VALUES ('anna', $1, $1) "
            "RETURNING id",
            {company});
        // The id returned by the INSERT ties the absence to this user.
        const std::int64_t user = s->fetchone()->integer(0);
        s->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, company_key) "
            "VALUES ($1, '01.03.2025', '01.03.2025', 'Urlaub', $2)",
            {user, company});
        s->db_execute("INSERT INTO departments (name, company_key) VALUES ('Lager', $1)",
                      {company});
        s->db_execute(
            "INSERT INTO manager_departments (manager_key, name, company_key) "
            "VALUES ('MK', 'Team', $1)",
            {company});
        s->db_execute("INSERT INTO manager_keys (key, company_key) VALUES ('MK', $1)", {company});
    }

    // What B has, seen by B's own login.
    std::vector<std::string> rows_of_b(const std::string& table, const std::string& column) {
        auto s = test::open_session(b, hooks);
        // Table and column are spliced in from the test's own literal arguments.
        s->db_execute("SELECT " + column + " FROM " + table + " ORDER BY 1");
        std::vector<std::string> seen;
        for (const Row& row : s->fetchall()) seen.push_back(row.text(0));
        return seen;
    }

    test::TestHooks hooks;
    // Members are initialized in declaration order, so hooks, a and b all exist before SetUp seeds
    // with a and b.
    const std::string a = test::unique_company_key("iso_a");
    const std::string b = test::unique_company_key("iso_b");
};

TEST_F(TenantIsolationTest, CraftedStatementsOfALoginNeverReachAnotherCompany) {
    // A connection with A's own credentials that bypasses Session, so nothing but the statements
    // below sets the company.
    PgConn conn = raw_connect(test::company_settings(a));
    const std::string b_literal = "'" + b + "'";  // a test's own random key, letters only

    // Once as the program connects, once after claiming to be B: the login decides, not the
    // setting.
    for (const std::string& claim : {std::string(), "SELECT set_config('app.current_company', " +
                                                        b_literal + ", false)"}) {
        // Labels any failure with the round it happened in.
        SCOPED_TRACE(claim.empty() ? "as A" : "claiming B");
        if (!claim.empty()) {
            // Changing the setting is allowed; the checks that follow show it grants nothing.
            ASSERT_TRUE(run(conn.get(), claim).ok);
        }

        for (const char* table :
             {"companies", "users", "absences", "departments", "manager_departments",
              "manager_keys"}) {
            const Outcome seen =
                run(conn.get(), std::string("SELECT DISTINCT company_key FROM ") + table);
            EXPECT_TRUE(seen.ok) << table;
            // The first round deleted some of A's rows; B's must never show.
            if (claim.empty()) {
                EXPECT_EQ(seen.first_column, std::vector<std::string>{a}) << table;
            } else {
                EXPECT_TRUE(seen.first_column.empty() ||
                            seen.first_column == std::vector<std::string>{a})
                    << table;
            }
        }
        // Asking for B's users by key still returns no row, so none of B's user data, password
        // hashes included, can be read.
        const Outcome hashes = run(conn.get(), "SELECT * FROM users WHERE company_key = " + b_literal);
        EXPECT_TRUE(hashes.ok && hashes.first_column.empty());

        // Statements with no filter, or filtered on B, still succeed but touch only A's rows; the
        // end of the test checks both sides.
        EXPECT_TRUE(run(conn.get(), "UPDATE absences SET reason = 'x'").ok);
        EXPECT_TRUE(run(conn.get(), "UPDATE users SET real_name = 'x' WHERE company_key = " +
                                        b_literal).ok);
        EXPECT_TRUE(run(conn.get(), "DELETE FROM departments").ok);
        EXPECT_TRUE(run(conn.get(), "DELETE FROM manager_keys WHERE company_key <> ''").ok);
        // Moving one's own row into B is writing B's rows too.
        const Outcome moved =
            run(conn.get(), "UPDATE manager_departments SET company_key = " + b_literal);
        // Moving a row into B is refused outright with an error, not skipped silently as a row
        // that matches nothing.
        EXPECT_FALSE(moved.ok);
        EXPECT_EQ(moved.sqlstate, "42501");

        const std::string inserts[] = {
            "INSERT INTO users (username, company_key) VALUES ('mallory', " + b_literal + ")",
            "INSERT INTO absences (user_id, reason, company_key) VALUES (1, 'x', " + b_literal + ")",
            "INSERT INTO departments (name, company_key) VALUES ('x', " + b_literal + ")",
            "INSERT INTO manager_keys (key, company_key) VALUES ('x', " + b_literal + ")",
            "INSERT INTO manager_departments (name, company_key) VALUES ('x', " + b_literal + ")",
        };
        for (const std::string& insert : inserts) {
            const Outcome refused = run(conn.get(), insert);
            // Each insert carrying B's key is refused with the same SQLSTATE as the move.
            EXPECT_FALSE(refused.ok) << insert;
            EXPECT_EQ(refused.sqlstate, "42501") << insert;
        }
        // A companies row is set up by provisioning only, for any company.
        EXPECT_EQ(run(conn.get(), "INSERT INTO companies (company_key) VALUES (" + b_literal + ")")
                      .sqlstate,
                  "42501");
        // The login may not change even its own companies row.
        EXPECT_EQ(run(conn.get(), "UPDATE companies SET admin_key = 'x'").sqlstate, "42501");
    }

    // After both rounds, B's login sees exactly what seeding wrote: real_name holds B's key and
    // admin_key keeps its prefix.
    EXPECT_EQ(rows_of_b("users", "username || ' ' || real_name"),
              std::vector<std::string>{"anna " + b});
    EXPECT_EQ(rows_of_b("absences", "reason"), std::vector<std::string>{"Urlaub"});
    EXPECT_EQ(rows_of_b("departments", "name"), std::vector<std::string>{"Lager"});
    EXPECT_EQ(rows_of_b("manager_keys", "key"), std::vector<std::string>{"MK"});
    EXPECT_EQ(rows_of_b("manager_departments", "name"), std::vector<std::string>{"Team"});
    EXPECT_EQ(rows_of_b("companies", "admin_key"), std::vector<std::string>{"ADMIN-" + b});
    // A's own rows did change: the statements ran, on A's rows only.
    auto own = test::open_session(a, hooks);
    own->db_execute("SELECT count(*) FROM departments");
    // The DELETE and UPDATE from the first round did take effect on A's own rows.
    EXPECT_EQ(own->fetchone()->integer(0), 0);
    own->db_execute("SELECT reason FROM absences");
    EXPECT_EQ(own->fetchone()->text(0), "x");
}

TEST_F(TenantIsolationTest, ALoginCannotChangeTheSchemaNorReadTheCatalogsSecrets) {
    PgConn conn = raw_connect(test::company_settings(a));
    const struct {
        const char* statement;
        const char* sqlstate;
    } refused[] = {
        {"CREATE TABLE public.notes (id int)", "42501"},
        {"CREATE SCHEMA mine", "42501"},
        {"ALTER TABLE users DISABLE ROW LEVEL SECURITY", "42501"},
        {"ALTER TABLE absences NO FORCE ROW LEVEL SECURITY", "42501"},
        {"ALTER POLICY company_rows ON users USING (true)", "42501"},
        {"DROP POLICY company_rows ON absences", "42501"},
        {"CREATE POLICY mine ON users USING (true)", "42501"},
        {"DROP TABLE absences", "42501"},
        {"TRUNCATE absences", "42501"},
        {"SELECT rolpassword FROM pg_authid", "42501"},
        {"SELECT * FROM company_logins", "42501"},
        {"SELECT merido_create_company_login('x', 'y', 'z')", "42501"},
        {"SELECT merido_grant_company_login('x')", "42501"},
        {"SET ROLE merido", "42501"},
        {"SET SESSION AUTHORIZATION merido", "42501"},
        {"CREATE ROLE another LOGIN", "42501"},
    };
    // Each statement must fail with its listed SQLSTATE, not merely fail.
    for (const auto& c : refused) {
        const Outcome outcome = run(conn.get(), c.statement);
        EXPECT_FALSE(outcome.ok) << c.statement;
        EXPECT_EQ(outcome.sqlstate, c.sqlstate) << c.statement;
    }
    // The five role flags are joined as text; five times false means the login has no superuser,
    // role creation, database creation, policy bypass or replication rights.
    const Outcome attributes = run(
        conn.get(),
        "SELECT rolsuper::text || rolcreaterole::text || rolcreatedb::text || "
        "rolbypassrls::text || rolreplication::text FROM pg_roles WHERE rolname = current_user");
    EXPECT_EQ(attributes.first_column, std::vector<std::string>{"falsefalsefalsefalsefalse"});
}

TEST_F(TenantIsolationTest, TheSharedLoginStillWorksThroughTheSessionSetting) {
    // Older deployments: one login for everyone, the company named by the program.
    auto shared = test::open_session(a, hooks, test::test_settings());
    shared->db_execute("SELECT DISTINCT company_key FROM users");
    const std::vector<Row> rows = shared->fetchall();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(0), a);
    // The shared login may write rows for its set company, while B's key is refused with a
    // DbError.
    shared->db_execute("INSERT INTO departments (name, company_key) VALUES ('Neu', $1)", {a});
    EXPECT_THROW(
        shared->db_execute("INSERT INTO departments (name, company_key) VALUES ('x', $1)", {b}),
        DbError);

    // Without a company it sees nothing at all.
    auto nobody = test::open_session("", hooks, test::test_settings());
    // With an empty key the setting stays unset and the policies leave no row visible.
    nobody->db_execute("SELECT count(*) FROM users");
    EXPECT_EQ(nobody->fetchone()->integer(0), 0);
}

}  // namespace
}  // namespace merido::db
