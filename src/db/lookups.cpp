/*
 * Runs small company-scoped queries through the session, each filtering on session.company_key()
 * and reading its answer with fetchone or fetchall straight after its db_execute.
 */
#include "db/lookups.h"

#include "db/session.h"

namespace merido::db {

std::optional<std::string> get_company_name(Session& session) {
    // The welcome screen must show something even when the registry cannot be read.
    try {
        session.db_execute("SELECT company_name FROM companies WHERE company_key = $1",
                           {session.company_key()});
        const std::optional<Row> row = session.fetchone();
        if (!row) return "Unbekannt";
        // The raw cell is returned, so a null company_name comes back as nullopt.
        return (*row)[0];
    } catch (const DbError&) {
        return "-";
    } catch (const StatementNotRun&) {
        return "-";
    }
}

std::map<std::string, std::string> get_manager_keys_map(Session& session) {
    session.db_execute("SELECT key, COALESCE(label, key) FROM manager_keys WHERE company_key = $1",
                       {session.company_key()});
    std::map<std::string, std::string> labels;
    // Without ORDER BY, the row order, and so which label wins for a repeated key, is up to the
    // server.
    for (const Row& row : session.fetchall()) labels[row.text(0)] = row.text(1);
    return labels;
}

std::string get_manager_key_label(Session& session, const std::optional<std::string>& key) {
    // Returns before any query, so a missing key costs no round trip.
    if (!key || key->empty()) return "-";
    session.db_execute(
        "SELECT COALESCE(label, key) FROM manager_keys WHERE key = $1 AND company_key = $2",
        {*key, session.company_key()});
    const std::optional<Row> row = session.fetchone();
    return row ? row->text(0) : *key;
}

}  // namespace merido::db
