/*
 * Checks init_db against a fresh scratch database per test: an empty one, an old users table whose
 * names are unique across all companies, duplicate names that block the per-company index, and
 * absences stored without a company key. Each test's session is opened with no company, and the
 * helpers name a company before each write so rows pass the policies once init_db has created
 * them. schema_snapshot flattens the schema into sorted text lines, so two runs of init_db can be
 * compared with a single equality. The hooks are checked afterwards to show that no reconnect or
 * retry took place.
 */
#include <gtest/gtest.h>

#include "db/schema.h"
#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

// Tables, columns with types and defaults, indexes and constraints of the public schema.
std::vector<std::string> schema_snapshot(Session& session) {
    // The five sources share one text column and are ordered by it, so an unchanged schema yields
    // an identical list. column_default is coalesced so a column without a default still gives a
    // line, e.g. "column users.force_pw_change boolean false", which the first test looks for.
    session.db_execute(
        "SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type || ' ' || "
        "       coalesce(column_default, '') FROM information_schema.columns "
        "WHERE table_schema = 'public' "
        "UNION ALL SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = 'public' "
        "UNION ALL SELECT 'constraint ' || conname FROM pg_constraint c "
        "JOIN pg_namespace n ON n.oid = c.connamespace WHERE n.nspname = 'public' "
        "UNION ALL SELECT 'policy ' || tablename || ' ' || policyname || ' ' || qual || ' ' || "
        "       with_check FROM pg_policies WHERE schemaname = 'public' "
        "UNION ALL SELECT 'row security ' || relname || ' ' || relrowsecurity || ' ' || "
        "       relforcerowsecurity FROM pg_class c "
        "JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind = 'r' "
        "ORDER BY 1");
    std::vector<std::string> lines;
    for (const Row& row : session.fetchall()) lines.push_back(row.text(0));
    return lines;
}

class InitDbTest : public ::testing::Test {
protected:
    test::ScratchDatabase scratch;
    test::TestHooks hooks;
    // An empty company key leaves app.current_company unset, as CompanyParameterTest in
    // session_test checks, so this session starts out seeing no company.
    std::unique_ptr<Session> session = test::open_session("", hooks, scratch.settings());

    // The provisioning login works on one company at a time once the policies are there.
    void work_on(const std::string& company) {
        // The third argument false makes the setting last for the whole connection rather than
        // only the current transaction; the key is bound as a parameter, not spliced into the SQL.
        session->db_execute("SELECT set_config('app.current_company', $1, false)", {company});
    }
    // Sets the company before inserting and writes the same key into the row, so the row's
    // company_key matches the current setting.
    void insert_user(const std::string& username, const std::string& company) {
        work_on(company);
        session->db_execute("INSERT INTO users (username, company_key) VALUES ($1, $2)",
                            {username, company});
    }
};

TEST_F(InitDbTest, CreatesTheSchemaOnAnEmptyDatabaseAndChangesNothingTheSecondTime) {
    init_db(*session);
    session->db_execute(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
        "ORDER BY 1");
    std::vector<std::string> tables;
    for (const Row& row : session->fetchall()) tables.push_back(row.text(0));
    // All seven tables, in the sorted order that the query's ORDER BY produces.
    EXPECT_EQ(tables, (std::vector<std::string>{"absences", "companies", "company_logins",
                                                "departments", "manager_departments",
                                                "manager_keys", "users"}));

    const std::vector<std::string> first = schema_snapshot(*session);
    // The definition as pg_indexes renders it, with the "index " prefix that schema_snapshot adds.
    const std::string index =
        "index CREATE UNIQUE INDEX idx_users_username_company ON public.users USING btree "
        "(username, company_key)";
    EXPECT_NE(std::find(first.begin(), first.end(), index), first.end());
    const std::string flag = "column users.force_pw_change boolean false";
    EXPECT_NE(std::find(first.begin(), first.end(), flag), first.end());
    const std::string calendar = "column absences.calendar text 'Büro'::text";
    EXPECT_NE(std::find(first.begin(), first.end(), calendar), first.end());

    // A second run on a finished schema must neither throw nor change a single snapshot line.
    EXPECT_NO_THROW(init_db(*session));
    EXPECT_EQ(schema_snapshot(*session), first);
    EXPECT_TRUE(hooks.connect_errors().empty());
    EXPECT_EQ(hooks.retry_failures(), 0);
}

TEST_F(InitDbTest, UpgradesAnOldUsersTableToNamesUniquePerCompany) {
    // username is UNIQUE on its own here, so one name can exist only once across all companies.
    session->db_execute(
        "CREATE TABLE users (id SERIAL PRIMARY KEY, username TEXT UNIQUE, real_name TEXT, "
        "password_hash BYTEA, role TEXT DEFAULT 'employee', department TEXT, color TEXT, "
        "manager_key TEXT, manager_department_id INTEGER, created_by INTEGER, company_key TEXT)");
    insert_user("anna", "firma_a");
    // Before the upgrade, the old table-wide constraint rejects the same name even in a different
    // company.
    EXPECT_THROW(insert_user("anna", "firma_b"), UniqueViolation);

    init_db(*session);

    // users_username_key is the name PostgreSQL gives a UNIQUE constraint on users.username by
    // default; the upgrade must drop it.
    session->db_execute("SELECT count(*) FROM pg_constraint WHERE conname = 'users_username_key'");
    EXPECT_EQ(session->fetchone()->integer(0), 0);
    // After the upgrade, the name is unique only within one company: allowed in firma_b, refused a
    // second time in firma_a.
    EXPECT_NO_THROW(insert_user("anna", "firma_b"));
    try {
        insert_user("anna", "firma_a");
        FAIL() << "second anna in one company accepted";
    } catch (const UniqueViolation& e) {
        EXPECT_NE(std::string(e.what()).find("unique constraint"), std::string::npos);
    }
    // The flag column arrived after the row: the old account must not be forced to change.
    work_on("firma_a");
    session->db_execute("SELECT force_pw_change FROM users WHERE company_key = 'firma_a'");
    // "f" is the text form of boolean false, the value the existing row received when the column
    // was added.
    EXPECT_EQ((*session->fetchone())[0], "f");
}

TEST_F(InitDbTest, DuplicateNamesInOneCompanyKeepTheConstraintDroppedAndTheRestGoesOn) {
    session->db_execute(
        "CREATE TABLE users (id SERIAL PRIMARY KEY, username TEXT, company_key TEXT)");
    insert_user("bob", "firma_a");
    // Two identical names in one company, so a unique index on (username, company_key) cannot be
    // built on this data.
    insert_user("bob", "firma_a");
    // An old constraint under the default name that does not stop these duplicates.
    session->db_execute(
        "ALTER TABLE users ADD CONSTRAINT users_username_key UNIQUE (username, id)");

    // init_db must get past the failed index and finish the remaining steps without throwing.
    EXPECT_NO_THROW(init_db(*session));

    const std::vector<std::string> snapshot = schema_snapshot(*session);
    const auto has = [&](const std::string& part) {
        return std::any_of(snapshot.begin(), snapshot.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    // Both the old constraint and the new index are absent: the constraint is dropped and the
    // index could not be created over the duplicates.
    EXPECT_FALSE(has("users_username_key"));
    EXPECT_FALSE(has("idx_users_username_company"));
    // Columns added by later steps are present, showing the run went on after the index step.
    EXPECT_TRUE(has("column users.force_pw_change"));
    EXPECT_TRUE(has("column manager_keys.active"));
}

TEST_F(InitDbTest, UpgradesADatabaseInPlaceWithoutLosingARow) {
    // A database from before the policies: absences written without their company's key.
    session->db_execute(
        "CREATE TABLE users (id SERIAL PRIMARY KEY, username TEXT, company_key TEXT)");
    session->db_execute(
        "CREATE TABLE absences (id SERIAL PRIMARY KEY, user_id INTEGER, start_date TEXT, "
        "end_date TEXT, reason TEXT, calendar TEXT DEFAULT 'Büro', company_key TEXT)");
    session->db_execute(
        "INSERT INTO users (username, company_key) VALUES ('anna', 'firma_a'), ('bea', 'firma_b')");
    // Trace: two users give two absences without a key and two with their own key, plus one
    // absence of user 999999, who does not exist, without a key, making five rows.
    session->db_execute(
        "INSERT INTO absences (user_id, start_date, end_date, reason, company_key) "
        "SELECT u.id, '01.03.2025', '02.03.2025', 'Urlaub', NULL FROM users u "
        "UNION ALL SELECT u.id, '05.03.2025', '05.03.2025', 'Krank', u.company_key FROM users u "
        "UNION ALL SELECT 999999, '07.03.2025', '07.03.2025', 'Urlaub', NULL");

    // Running twice shows that repeating the upgrade neither duplicates nor drops rows.
    init_db(*session);
    init_db(*session);

    const auto absences_of = [&](const std::string& company) {
        work_on(company);
        session->db_execute(
            "SELECT u.username || ' ' || a.reason FROM absences a JOIN users u ON u.id = a.user_id "
            "ORDER BY 1");
        std::vector<std::string> seen;
        for (const Row& row : session->fetchall()) seen.push_back(row.text(0));
        return seen;
    };
    // Each company sees its own Krank row and also its Urlaub row, which was written without a
    // key, so the upgrade gave that row its user's company.
    EXPECT_EQ(absences_of("firma_a"), (std::vector<std::string>{"anna Krank", "anna Urlaub"}));
    EXPECT_EQ(absences_of("firma_b"), (std::vector<std::string>{"bea Krank", "bea Urlaub"}));
    // An entry of nobody keeps no company, but it is still there for the owner to look at.
    session->db_execute("ALTER TABLE absences NO FORCE ROW LEVEL SECURITY");
    // Only the row of user 999999 stays without a company, and the total is still the five rows
    // inserted.
    session->db_execute("SELECT count(*) FROM absences WHERE company_key IS NULL");
    EXPECT_EQ(session->fetchone()->integer(0), 1);
    session->db_execute("SELECT count(*) FROM absences");
    EXPECT_EQ(session->fetchone()->integer(0), 5);
}

}  // namespace
}  // namespace merido::db
