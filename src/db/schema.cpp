#include "db/schema.h"

#include "db/session.h"

namespace merido::db {

namespace {

// A step whose failure is expected on an up-to-date schema (or tolerable on an old one).
template <typename Step>
void tolerate_failure(Session& session, Step step) {
    try {
        step();
    } catch (const DbError&) {
        session.rollback();
    }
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
}

}  // namespace merido::db
