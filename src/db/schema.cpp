#include "db/schema.h"

#include "db/session.h"
#include "db/transaction.h"

namespace merido::db {

namespace {

// Every table whose rows belong to one company.
constexpr const char* kCompanyTables[] = {"companies",   "users",               "absences",
                                          "departments", "manager_departments", "manager_keys"};

// The company whose rows the connection may see and write. A login made for one company
// (company_logins) is bound to it, whatever the client sets; any other login - the shared login
// of older deployments and the provisioning login - names its company in app.current_company.
// Security definer, because company logins must not read the mapping itself.
constexpr const char* kCurrentCompanyFunction =
    "CREATE OR REPLACE FUNCTION merido_current_company() RETURNS text "
    "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $fn$ "
    "SELECT COALESCE("
    "(SELECT l.company_key FROM company_logins l WHERE l.login_name = session_user), "
    "NULLIF(current_setting('app.current_company', true), '')) $fn$";

// What a company login may do: read its company's row, and read and write its company's rows
// of the other tables (row-level security narrows every grant to those rows). The role name is
// quoted by format(), so it never becomes statement text.
constexpr const char* kGrantFunction =
    "CREATE OR REPLACE FUNCTION merido_grant_company_login(login text) RETURNS void "
    "LANGUAGE plpgsql SET search_path = public, pg_temp AS $fn$ "
    "DECLARE t text; "
    "BEGIN "
    "EXECUTE format('GRANT USAGE ON SCHEMA public TO %I', login); "
    "EXECUTE format('GRANT SELECT ON companies TO %I', login); "
    "FOREACH t IN ARRAY ARRAY['users', 'absences', 'departments', 'manager_departments', "
    "'manager_keys'] LOOP "
    "EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %I TO %I', t, login); "
    "EXECUTE format('GRANT USAGE ON SEQUENCE %s TO %I', pg_get_serial_sequence(t, 'id'), login); "
    "END LOOP; "
    "END $fn$";

// Creates a login bound to one company. `verifier` is the password's SCRAM verifier, so the
// password itself never reaches the server or its log.
constexpr const char* kCreateLoginFunction =
    "CREATE OR REPLACE FUNCTION merido_create_company_login(login text, verifier text, "
    "company text) RETURNS void "
    "LANGUAGE plpgsql SET search_path = public, pg_temp AS $fn$ "
    "BEGIN "
    "EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
    "NOBYPASSRLS NOINHERIT PASSWORD %L', login, verifier); "
    "INSERT INTO company_logins (login_name, company_key) VALUES (login, company); "
    "PERFORM merido_grant_company_login(login); "
    "END $fn$";

// A step whose failure is expected on an up-to-date schema (or tolerable on an old one).
template <typename Step>
void tolerate_failure(Session& session, Step step) {
    try {
        step();
    } catch (const DbError&) {
        session.rollback();
    }
}

// Row-level security, forced so that it binds the tables' owner too, plus the indexes every
// company's lookups start from. One transaction: a database is either upgraded or untouched.
void isolate_companies(Session& session) {
    Transaction tx(session);
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS company_logins ("
        "login_name TEXT PRIMARY KEY, company_key TEXT NOT NULL, "
        "created_at TIMESTAMP DEFAULT NOW())");
    session.db_execute("REVOKE ALL ON company_logins FROM PUBLIC");
    // Databases that began before PostgreSQL 15 still let everyone create tables in public.
    // Only the database owner may take that back; for anyone else this is a warning.
    session.db_execute("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
    session.db_execute(kCurrentCompanyFunction);
    session.db_execute(kGrantFunction);
    session.db_execute(kCreateLoginFunction);
    session.db_execute("REVOKE ALL ON FUNCTION merido_grant_company_login(text) FROM PUBLIC");
    session.db_execute(
        "REVOKE ALL ON FUNCTION merido_create_company_login(text, text, text) FROM PUBLIC");

    // The owner sees every row only while the policies do not bind it, which is what the
    // upgrade of absences written before they carried the company key needs.
    for (const char* table : kCompanyTables)
        session.db_execute(std::string("ALTER TABLE ") + table + " NO FORCE ROW LEVEL SECURITY");
    session.db_execute(
        "UPDATE absences a SET company_key = u.company_key FROM users u "
        "WHERE a.user_id = u.id AND a.company_key IS NULL AND u.company_key IS NOT NULL");
    for (const char* table : kCompanyTables) {
        const std::string t = table;
        session.db_execute("ALTER TABLE " + t + " ENABLE ROW LEVEL SECURITY");
        session.db_execute("ALTER TABLE " + t + " FORCE ROW LEVEL SECURITY");
        session.db_execute("DROP POLICY IF EXISTS company_rows ON " + t);
        // The sub-select makes the function run once per statement, not once per row.
        session.db_execute("CREATE POLICY company_rows ON " + t +
                           " USING (company_key = (SELECT merido_current_company()))"
                           " WITH CHECK (company_key = (SELECT merido_current_company()))");
    }

    session.db_execute(
        "CREATE INDEX IF NOT EXISTS idx_users_company_username ON users (company_key, username)");
    session.db_execute("CREATE INDEX IF NOT EXISTS idx_absences_user ON absences (user_id)");
    session.db_execute(
        "CREATE INDEX IF NOT EXISTS idx_absences_company ON absences (company_key, user_id)");
    session.db_execute(
        "CREATE INDEX IF NOT EXISTS idx_departments_company ON departments (company_key, name)");
    session.db_execute(
        "CREATE INDEX IF NOT EXISTS idx_manager_departments_company "
        "ON manager_departments (company_key, manager_key)");
    session.db_execute(
        "CREATE INDEX IF NOT EXISTS idx_manager_keys_company ON manager_keys (company_key, key)");

    // Logins made before a table or grant existed get what they are owed now.
    session.db_execute(
        "SELECT merido_grant_company_login(login_name) FROM company_logins "
        "WHERE EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = login_name)");
    tx.commit();
}

}  // namespace

void init_db(Session& session) {
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS companies ("
        "id SERIAL PRIMARY KEY, company_key TEXT UNIQUE, admin_key TEXT, company_name TEXT, "
        "created_at TIMESTAMP DEFAULT NOW())");
    tolerate_failure(session, [&] {
        session.db_execute("ALTER TABLE companies ADD COLUMN IF NOT EXISTS admin_key TEXT");
    });
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS manager_departments ("
        "id SERIAL PRIMARY KEY, manager_key TEXT, name TEXT, color TEXT, company_key TEXT)");
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS users ("
        "id SERIAL PRIMARY KEY, username TEXT, real_name TEXT, password_hash BYTEA, "
        "role TEXT DEFAULT 'employee', department TEXT, color TEXT, manager_key TEXT, "
        "manager_department_id INTEGER, created_by INTEGER, company_key TEXT)");
    // Older databases made user names unique across all companies; names are per company now.
    // If duplicates inside one company block the index, the dropped constraint stays dropped.
    tolerate_failure(session, [&] {
        session.db_execute("ALTER TABLE users DROP CONSTRAINT IF EXISTS users_username_key");
        session.db_execute(
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_users_username_company "
            "ON users (username, company_key)");
    });
    // Fails once the column exists, which is the normal case on every later run.
    tolerate_failure(session, [&] {
        session.db_execute("ALTER TABLE users ADD COLUMN force_pw_change BOOLEAN DEFAULT FALSE");
    });
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS absences ("
        "id SERIAL PRIMARY KEY, user_id INTEGER, start_date TEXT, end_date TEXT, reason TEXT, "
        "calendar TEXT DEFAULT 'Büro', company_key TEXT)");
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS departments ("
        "id SERIAL PRIMARY KEY, name TEXT, color TEXT, company_key TEXT)");
    session.db_execute(
        "CREATE TABLE IF NOT EXISTS manager_keys ("
        "id SERIAL PRIMARY KEY, key TEXT, label TEXT, active INTEGER DEFAULT 1, "
        "company_key TEXT)");
    isolate_companies(session);
}

}  // namespace merido::db
