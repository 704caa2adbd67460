#include <gtest/gtest.h>

#include "db/schema.h"
#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

// Tables, columns with types and defaults, indexes and constraints of the public schema.
std::vector<std::string> schema_snapshot(Session& session) {
    session.db_execute(
        "SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type || ' ' || "
        "       coalesce(column_default, '') FROM information_schema.columns "
        "WHERE table_schema = 'public' "
        "UNION ALL SELECT 'index ' || indexdef FROM pg_indexes WHERE schemaname = 'public' "
        "UNION ALL SELECT 'constraint ' || conname FROM pg_constraint c "
        "JOIN pg_namespace n ON n.oid = c.connamespace WHERE n.nspname = 'public' "
        "ORDER BY 1");
    std::vector<std::string> lines;
    for (const Row& row : session.fetchall()) lines.push_back(row.text(0));
    return lines;
}

class InitDbTest : public ::testing::Test {
protected:
    test::ScratchDatabase scratch;
    test::TestHooks hooks;
    std::unique_ptr<Session> session = test::open_session("", hooks, scratch.settings());

    void insert_user(const std::string& username, const std::string& company) {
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
    EXPECT_EQ(tables, (std::vector<std::string>{"absences", "companies", "departments",
                                                "manager_departments", "manager_keys", "users"}));

    const std::vector<std::string> first = schema_snapshot(*session);
    const std::string index =
        "index CREATE UNIQUE INDEX idx_users_username_company ON public.users USING btree "
        "(username, company_key)";
    EXPECT_NE(std::find(first.begin(), first.end(), index), first.end());
    const std::string flag = "column users.force_pw_change boolean false";
    EXPECT_NE(std::find(first.begin(), first.end(), flag), first.end());
    const std::string calendar = "column absences.calendar text 'Büro'::text";
    EXPECT_NE(std::find(first.begin(), first.end(), calendar), first.end());

    EXPECT_NO_THROW(init_db(*session));
    EXPECT_EQ(schema_snapshot(*session), first);
    EXPECT_TRUE(hooks.connect_errors().empty());
    EXPECT_EQ(hooks.retry_failures(), 0);
}

TEST_F(InitDbTest, UpgradesAnOldUsersTableToNamesUniquePerCompany) {
    session->db_execute(
        "CREATE TABLE users (id SERIAL PRIMARY KEY, username TEXT UNIQUE, real_name TEXT, "
        "password_hash BYTEA, role TEXT DEFAULT 'employee', department TEXT, color TEXT, "
        "manager_key TEXT, manager_department_id INTEGER, created_by INTEGER, company_key TEXT)");
    insert_user("anna", "firma_a");
    EXPECT_THROW(insert_user("anna", "firma_b"), UniqueViolation);

    init_db(*session);

    session->db_execute("SELECT count(*) FROM pg_constraint WHERE conname = 'users_username_key'");
    EXPECT_EQ(session->fetchone()->integer(0), 0);
    EXPECT_NO_THROW(insert_user("anna", "firma_b"));
    try {
        insert_user("anna", "firma_a");
        FAIL() << "second anna in one company accepted";
    } catch (const UniqueViolation& e) {
        EXPECT_NE(std::string(e.what()).find("unique constraint"), std::string::npos);
    }
    // The flag column arrived after the row: the old account must not be forced to change.
    session->db_execute("SELECT force_pw_change FROM users WHERE company_key = 'firma_a'");
    EXPECT_EQ((*session->fetchone())[0], "f");
}

TEST_F(InitDbTest, DuplicateNamesInOneCompanyKeepTheConstraintDroppedAndTheRestGoesOn) {
    session->db_execute(
        "CREATE TABLE users (id SERIAL PRIMARY KEY, username TEXT, company_key TEXT)");
    insert_user("bob", "firma_a");
    insert_user("bob", "firma_a");
    // An old constraint under the default name that does not stop these duplicates.
    session->db_execute(
        "ALTER TABLE users ADD CONSTRAINT users_username_key UNIQUE (username, id)");

    EXPECT_NO_THROW(init_db(*session));

    const std::vector<std::string> snapshot = schema_snapshot(*session);
    const auto has = [&](const std::string& part) {
        return std::any_of(snapshot.begin(), snapshot.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    };
    EXPECT_FALSE(has("users_username_key"));
    EXPECT_FALSE(has("idx_users_username_company"));
    EXPECT_TRUE(has("column users.force_pw_change"));
    EXPECT_TRUE(has("column manager_keys.active"));
}

}  // namespace
}  // namespace merido::db
