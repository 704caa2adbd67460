/*
 * Fills a company that has no users yet with a demo: departments, manager areas with fresh keys,
 * teams, the fixed cast and a generated crowd, each person with absences, and then prints the
 * sign-ins. seed_demo checks the settings and that the company exists, and stops without writing
 * if any user is present. Otherwise it runs the inserts in one transaction in dependency order:
 * keys before teams, keys and team ids before users, and user ids before absences. Every insert is
 * one multi-row statement whose placeholders come from values_clause and whose values are bound in
 * the same row-by-row order.
 */
#include "tools/demo_seed.h"

#include <libpq-fe.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <stdexcept>

#include "core/colors.h"
#include "core/dates.h"
#include "core/password.h"
#include "core/random.h"
#include "core/vocabulary.h"
#include "db/session.h"
#include "tools/demo_absences.h"
#include "tools/demo_people.h"

namespace merido::tools {

namespace {

using db::Params;
using db::Session;

// One multi-row INSERT: the placeholders are generated, the values are always bound.
std::string values_clause(std::size_t rows, std::size_t columns) {
    // Placeholders are numbered across rows to match a Params list flattened row by row: 2 rows of
    // 3 columns give ($1,$2,$3),($4,$5,$6).
    std::string sql;
    std::size_t n = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r ? ",(" : "(";
        for (std::size_t c = 0; c < columns; ++c) {
            sql += (c ? ",$" : "$") + std::to_string(++n);
        }
        sql += ")";
    }
    return sql;
}

// The administrator has area -1 and so counts as office staff; managers have an area and count as
// workshop staff.
bool is_office(const DemoPerson& p) { return p.area < 0; }

void print_sign_ins(const std::vector<std::pair<std::string, std::string>>& accounts,
                    const std::string& password) {
    std::cout << "Demo-Anmeldungen:\n";
    // An empty list under that heading reads like a fault; say why there is nothing to show.
    if (accounts.empty()) {
        std::cout << "  (keine: die Firma hatte schon andere Benutzer, bevor die Demodaten "
                     "angelegt werden konnten)\n";
    }
    for (const auto& [username, role] : accounts) {
        std::cout << "  " << username << " / " << password << " / " << role << "\n";
    }
}

std::string company_admin_key(Session& session) {
    session.db_execute("SELECT admin_key FROM companies WHERE company_key = $1",
                       {session.company_key()});
    // fetchone yields nothing when no companies row has this key.
    const std::optional<db::Row> row = session.fetchone();
    if (!row) {
        throw std::runtime_error("Firma '" + session.company_key() +
                                 "' ist nicht angelegt; zuerst create-company ausführen.");
    }
    // Only the administrator receives this key, as its manager_key.
    return row->text(0);
}

// Existing demo accounts of the company, in cast order; empty when the company has no accounts.
std::vector<std::pair<std::string, std::string>> existing_demo_accounts(Session& session,
                                                                        bool& has_users) {
    // Any user of the company sets has_users, but only names matching the cast are returned, so
    // crowd and other accounts never appear in the list.
    session.db_execute("SELECT username, role FROM users WHERE company_key = $1",
                       {session.company_key()});
    std::map<std::string, std::string> roles;
    for (const db::Row& row : session.fetchall()) roles[row.text(0)] = row.text(1);
    has_users = !roles.empty();
    std::vector<std::pair<std::string, std::string>> found;
    for (const DemoPerson& p : demo_people()) {
        const auto it = roles.find(demo_username(p));
        if (it != roles.end()) found.emplace_back(it->first, it->second);
    }
    return found;
}

void insert_departments(Session& session) {
    Params params;
    for (const DemoDepartment& d : demo_departments()) {
        // Three values per department, in the column order of the INSERT below.
        params.insert(params.end(),
                      {std::string(d.name), std::string(d.color), session.company_key()});
    }
    session.db_execute("INSERT INTO departments (name, color, company_key) VALUES " +
                           values_clause(demo_departments().size(), 3),
                       params);
}

// Returns the generated key of each area. Keys grant the manager role at registration, so
// they come from the kernel's random source even for a demo.
std::vector<std::string> insert_manager_keys(Session& session) {
    std::vector<std::string> keys;
    Params params;
    for (const DemoArea& area : demo_areas()) {
        // Eight characters from a 32-character alphabet. keys[a] belongs to demo_areas()[a], which
        // the team and user inserts rely on.
        keys.push_back("MK-" + core::random_string(8, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"));
        params.insert(params.end(), {keys.back(), std::string(area.label), session.company_key()});
    }
    session.db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES " +
                           values_clause(keys.size(), 3),
                       params);
    return keys;
}

// Team ids by (area, team) index.
std::map<std::pair<int, int>, std::int64_t> insert_teams(Session& session,
                                                         const std::vector<std::string>& keys) {
    Params params;
    // order records (area, team) in insertion order so the returned ids can be mapped back to
    // indices.
    std::vector<std::pair<int, int>> order;
    for (int a = 0; a < static_cast<int>(demo_areas().size()); ++a) {
        const DemoArea& area = demo_areas()[static_cast<std::size_t>(a)];
        for (int t = 0; t < static_cast<int>(area.teams.size()); ++t) {
            order.emplace_back(a, t);
            const DemoTeam& team = area.teams[static_cast<std::size_t>(t)];
            params.insert(params.end(), {keys[static_cast<std::size_t>(a)], std::string(team.name),
                                         std::string(team.color), session.company_key()});
        }
    }
    // The RETURNING rows are matched back by manager key and team name, not by position, which
    // requires team names to be unique within an area.
    session.db_execute(
        "INSERT INTO manager_departments (manager_key, name, color, company_key) VALUES " +
            values_clause(order.size(), 4) + " RETURNING id, manager_key, name",
                       params);
    std::map<std::pair<std::string, std::string>, std::int64_t> by_key_and_name;
    for (const db::Row& row : session.fetchall()) {
        by_key_and_name[{row.text(1), row.text(2)}] = row.integer(0);
    }
    std::map<std::pair<int, int>, std::int64_t> teams;
    for (const auto& [a, t] : order) {
        const DemoArea& area = demo_areas()[static_cast<std::size_t>(a)];
        // at() throws if a team's row was not among those returned.
        teams[{a, t}] = by_key_and_name.at({keys[static_cast<std::size_t>(a)],
                                            std::string(area.teams[static_cast<std::size_t>(t)].name)});
    }
    return teams;
}

// User ids by cast index.
std::vector<std::int64_t> insert_users(Session& session, const std::string& password_hash,
                                       const std::string& admin_key,
                                       const std::vector<std::string>& keys,
                                       const std::map<std::pair<int, int>, std::int64_t>& teams) {
    Params params;
    for (const DemoPerson& p : demo_people()) {
        const std::string username = demo_username(p);
        db::Param manager_key = db::Null{};
        db::Param team = db::Null{};
        // The administrator gets the company's admin key, workshop managers and staff get their
        // area's key, and office staff get NULL. The team stays NULL for managers and office
        // staff.
        if (p.role == core::ROLE_ADMIN) manager_key = admin_key;
        if (p.area >= 0) manager_key = keys.at(static_cast<std::size_t>(p.area));
        if (p.team >= 0) team = teams.at({p.area, p.team});
        params.insert(
            params.end(),
            {username, std::string(p.first_name) + " " + std::string(p.last_name),
             db::Bytes{password_hash}, std::string(p.role), std::string(p.department),
             core::stable_color_for_key(username), manager_key, team, session.company_key()});
    }
    session.db_execute(
        "INSERT INTO users (username, real_name, password_hash, role, department, color, "
        "manager_key, manager_department_id, company_key) VALUES " +
            values_clause(demo_people().size(), 9) + " RETURNING id, username",
        params);
    // Ids are put back into cast order, so user_ids[i] belongs to demo_people()[i], which is how
    // insert_absences indexes them.
    std::map<std::string, std::int64_t> by_name;
    for (const db::Row& row : session.fetchall()) by_name[row.text(1)] = row.integer(0);
    std::vector<std::int64_t> ids;
    for (const DemoPerson& p : demo_people()) ids.push_back(by_name.at(demo_username(p)));
    return ids;
}

std::size_t insert_absences(Session& session, const std::vector<std::int64_t>& user_ids) {
    // The year is read once from the local date, and the absences cover this_year - 1 to this_year
    // + 1.
    const int this_year = static_cast<int>(core::today_local().year());
    Params params;
    std::size_t rows = 0;
    for (std::size_t i = 0; i < demo_people().size(); ++i) {
        const bool office = is_office(demo_people()[i]);
        const std::string calendar(office ? core::CALENDAR_OFFICE : core::CALENDAR_WORKSHOP);
        // Seeds 1 to 25, one per cast index, give each cast member a different but repeatable
        // pattern.
        for (DemoAbsence& a :
             demo_absences(static_cast<unsigned>(i + 1), office, this_year - 1, this_year + 1)) {
            params.insert(params.end(),
                          {user_ids[i], std::move(a.start_date), std::move(a.end_date),
                           std::move(a.reason), calendar, session.company_key()});
            ++rows;
        }
    }
    // All cast absences go into one statement with six parameters per row; unlike the crowd's,
    // this insert is not split by kRowsPerInsert.
    session.db_execute(
        "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
        "VALUES " +
            values_clause(rows, 6),
        params);
    // The count feeds the printed total.
    return rows;
}

// Multi-row inserts of at most this many rows, to stay below the protocol's parameter limit.
constexpr std::size_t kRowsPerInsert = 1000;

// Further employees with the cast's password and absences of their own; returns how many
// people and absences were added.
std::pair<std::size_t, std::size_t> insert_crowd(
    Session& session, const std::string& password_hash, const std::vector<std::string>& keys,
    const std::map<std::pair<int, int>, std::int64_t>& teams) {
    // 300 is below the 576 names demo_crowd can build, so all 300 are returned.
    const auto crowd = demo_crowd(300);
    const int this_year = static_cast<int>(core::today_local().year());
    std::size_t absences = 0;
    // Users go in chunks of 100 rows, or 900 parameters per statement. Each chunk's absences are
    // inserted right after it, because they need the ids just returned.
    for (std::size_t from = 0; from < crowd.size(); from += kRowsPerInsert / 10) {
        const std::size_t to = std::min(crowd.size(), from + kRowsPerInsert / 10);
        Params params;
        for (std::size_t i = from; i < to; ++i) {
            const auto& m = crowd[i];
            db::Param manager_key = db::Null{};
            db::Param team = db::Null{};
            if (m.area >= 0) manager_key = keys.at(static_cast<std::size_t>(m.area));
            if (m.team >= 0) team = teams.at({m.area, m.team});
            params.insert(params.end(),
                          {m.username, m.real_name, db::Bytes{password_hash},
                           std::string(core::ROLE_EMPLOYEE), std::string(m.department),
                           core::stable_color_for_key(m.username), manager_key, team,
                           session.company_key()});
        }
        session.db_execute(
            "INSERT INTO users (username, real_name, password_hash, role, department, color, "
            "manager_key, manager_department_id, company_key) VALUES " +
                values_clause(to - from, 9) + " RETURNING id, username",
            params);
        std::map<std::string, std::int64_t> ids;
        for (const db::Row& row : session.fetchall()) ids[row.text(1)] = row.integer(0);
        // A chunk's absences are split into batches of at most 1000 rows, or 6000 parameters; a
        // new batch starts only when the current one is full.
        std::vector<Params> batches(1);
        std::size_t in_batch = 0;
        for (std::size_t i = from; i < to; ++i) {
            // Crowd office staff are those with a department, which matches the even indices in
            // demo_crowd.
            const bool office = !crowd[i].department.empty();
            const std::string calendar(office ? core::CALENDAR_OFFICE : core::CALENDAR_WORKSHOP);
            // Seeds from 1000 up keep crowd patterns apart from the cast's, and the crowd gets
            // only last year and this year.
            for (DemoAbsence& a : demo_absences(static_cast<unsigned>(1000 + i), office,
                                                this_year - 1, this_year)) {
                if (in_batch == kRowsPerInsert) {
                    batches.emplace_back();
                    in_batch = 0;
                }
                batches.back().insert(batches.back().end(),
                                      {ids.at(crowd[i].username), std::move(a.start_date),
                                       std::move(a.end_date), std::move(a.reason), calendar,
                                       session.company_key()});
                ++in_batch;
                ++absences;
            }
        }
        // The first batch stays empty when no absence was drawn for the chunk, and skipping it
        // avoids a statement without rows.
        for (const Params& batch : batches) {
            if (batch.empty()) continue;
            session.db_execute(
                "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, "
                "company_key) VALUES " +
                    values_clause(batch.size() / 6, 6),
                batch);
        }
    }
    // Both counts are totals over all chunks.
    return {crowd.size(), absences};
}

}  // namespace

void seed_demo(Session& session, const std::string& password) {
    // Both settings are checked before anything is read or written.
    if (session.company_key().empty()) {
        throw std::runtime_error("company_key ist in den Einstellungen nicht gesetzt.");
    }
    if (password.empty()) {
        throw std::runtime_error(
            "initial_password ist in den Einstellungen nicht gesetzt; die Demo-Konten "
            "bekommen dieses Passwort.");
    }
    // Throws for an unknown company before the user check, so nothing is written in that case.
    const std::string admin_key = company_admin_key(session);

    bool has_users = false;
    auto accounts = existing_demo_accounts(session, has_users);
    // Any existing user stops the seeding, whether it is a demo account or not; the demo accounts
    // that already exist are still listed.
    if (has_users) {
        std::cout << "Die Firma hat bereits Benutzer; es wurde nichts angelegt.\n";
        print_sign_ins(accounts, password);
        return;
    }

    // Hashed once: a cost-12 hash takes a noticeable fraction of a second.
    const std::string password_hash = core::bcrypt_hash(password);
    // One transaction, so a failure half-way leaves no partial demo behind that would make
    // the next run think the company is already seeded.
    session.db_execute("BEGIN");
    try {
        insert_departments(session);
        const std::vector<std::string> keys = insert_manager_keys(session);
        const auto teams = insert_teams(session, keys);
        const std::vector<std::int64_t> user_ids =
            insert_users(session, password_hash, admin_key, keys, teams);
        std::size_t absences = insert_absences(session, user_ids);
        const auto [crowd, crowd_absences] = insert_crowd(session, password_hash, keys, teams);
        absences += crowd_absences;
        // db_execute repairs a lost connection silently, and the repaired one is outside the
        // transaction: the statements since then have committed one by one.
        if (PQtransactionStatus(session.raw_connection()) != PQTRANS_INTRANS) {
            throw std::runtime_error(
                "Die Verbindung ging während des Anlegens verloren; die Demodaten der Firma "
                "sind unvollständig.");
        }
        // Printing follows the commit, so the summary appears only for a demo that is stored.
        session.db_execute("COMMIT");
        // The user total adds the 25 cast members and the crowd.
        std::cout << "Angelegt: " << demo_departments().size() << " Abteilungen, " << keys.size()
                  << " Managerbereiche, " << teams.size() << " Teams, " << user_ids.size() + crowd
                  << " Benutzer, " << absences << " Abwesenheiten.\n";
        // Each key is printed with its area, since registering with it grants the manager role.
        for (std::size_t a = 0; a < keys.size(); ++a) {
            std::cout << "  Managerschlüssel " << keys[a] << " = " << demo_areas()[a].label << "\n";
        }
    } catch (...) {
        try {
            // A DbError from ROLLBACK is swallowed so that the rethrow below reports the first
            // failure.
            session.db_execute("ROLLBACK");
        } catch (const db::DbError&) {
            // The original error is the one worth reporting.
        }
        // Rethrows the original exception, whatever its type.
        throw;
    }

    // After the commit every cast member exists, so the whole cast is listed in place of the
    // earlier empty list.
    accounts.clear();
    for (const DemoPerson& p : demo_people()) {
        accounts.emplace_back(demo_username(p), std::string(p.role));
    }
    print_sign_ins(accounts, password);
}

}  // namespace merido::tools
