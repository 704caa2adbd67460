#include "support/tenant_seed.h"

#include <chrono>
#include <cstdio>

#include "core/pg_array.h"
#include "core/vocabulary.h"
#include "db/schema.h"
#include "db/tenants.h"

namespace merido::test {
namespace {

// A temporary function rather than a DO block, so that every value comes in as a bound
// parameter. Row by row from the client, 2 million absences would take many minutes; here one
// INSERT per table and company does it. Team ids are read back per manager key, so a person's
// team always belongs to their own manager key whatever order the ids were drawn in.
constexpr char kSeedFunction[] = R"SQL(
CREATE OR REPLACE FUNCTION pg_temp.seed_companies(
    keys text[], n_people int, n_absences int, n_departments int, n_keys int, n_teams int,
    reason_texts text[], calendars text[]) RETURNS void LANGUAGE plpgsql AS $fn$
DECLARE
    ck text;
    mks text[];
    team_ids int[];
    first_day date := (date_trunc('year', current_date) - interval '1 year')::date;
    span int := (date_trunc('year', current_date) + interval '2 years')::date - first_day;
BEGIN
    FOREACH ck IN ARRAY keys LOOP
        PERFORM set_config('app.current_company', ck, true);
        INSERT INTO companies (company_key, admin_key, company_name)
            VALUES (ck, upper(substr(md5('admin/' || ck), 1, 10)), 'Firma ' || ck);
        INSERT INTO departments (name, color, company_key)
            SELECT 'Abteilung ' || d, '#' || substr(md5(ck || '/d' || d), 1, 6), ck
            FROM generate_series(1, n_departments) d;
        SELECT array_agg(upper(substr(md5(ck || '/k' || k), 1, 10)) ORDER BY k) INTO mks
            FROM generate_series(1, n_keys) k;
        INSERT INTO manager_keys (key, label, company_key)
            SELECT mks[k], 'Bereich ' || k, ck FROM generate_series(1, n_keys) k;
        WITH made AS (
            INSERT INTO manager_departments (manager_key, name, color, company_key)
            SELECT mks[k], 'Team ' || k || '.' || tn, '#' || substr(md5(ck || '/t' || k || tn), 1, 6),
                   ck
            FROM generate_series(1, n_keys) k, generate_series(1, n_teams) tn
            RETURNING id, manager_key)
        SELECT array_agg(id ORDER BY array_position(mks, manager_key), id) INTO team_ids
            FROM made;
        WITH people AS (
            INSERT INTO users (username, real_name, password_hash, role, department,
                               manager_key, manager_department_id, force_pw_change, company_key)
            SELECT 'user' || i, 'Person ' || lpad(i::text, 5, '0'),
                   decode(md5(ck || '/p' || i) || md5(i || '/p' || ck), 'hex'),
                   CASE WHEN i = 1 THEN 'admin' WHEN i <= 1 + n_keys THEN 'manager'
                        ELSE 'employee' END,
                   'Abteilung ' || (i % n_departments + 1), mks[i % n_keys + 1],
                   CASE WHEN i % 10 = 0 THEN NULL
                        ELSE team_ids[(i % n_keys) * n_teams + (i / n_keys) % n_teams + 1] END,
                   false, ck
            FROM generate_series(1, n_people) i
            RETURNING id),
        ids AS (SELECT array_agg(id ORDER BY id) AS id FROM people)
        INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key)
        SELECT ids.id[j % n_people + 1],
               to_char(first_day + (j * 7919) % span, 'DD.MM.YYYY'),
               to_char(first_day + (j * 7919) % span + j % 5, 'DD.MM.YYYY'),
               reason_texts[j % array_length(reason_texts, 1) + 1],
               calendars[CASE WHEN j % 3 = 0 THEN 2 ELSE 1 END], ck
        FROM ids, generate_series(0, n_absences - 1) j;
    END LOOP;
END
$fn$)SQL";

}  // namespace

std::vector<std::string> numbered_company_keys(const std::string& prefix, int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "_%04d", i);
        keys.push_back(prefix + number);
    }
    return keys;
}

std::unique_ptr<db::Session> open_scratch_owner(const ScratchDatabase& scratch, TestHooks& hooks) {
    auto owner = open_session("", hooks, scratch.settings());
    // Seeding hundreds of companies, or analysing them, runs far longer than any screen's
    // statement may before it counts as lost.
    owner->set_answer_limit(std::chrono::minutes(15));
    db::init_db(*owner);
    return owner;
}

void seed_companies(db::Session& owner, const std::vector<std::string>& keys,
                    const TenantShape& shape) {
    owner.db_execute(kSeedFunction);
    owner.db_execute(
        "SELECT pg_temp.seed_companies($1::text[], $2, $3, $4, $5, $6, $7::text[], $8::text[])",
        {core::pg_text_array(keys), std::int64_t{shape.people}, std::int64_t{shape.absences},
         std::int64_t{shape.departments}, std::int64_t{shape.manager_keys},
         std::int64_t{shape.teams_per_key}, core::pg_text_array(core::reasons()),
         core::pg_text_array(
             {std::string(core::CALENDAR_OFFICE), std::string(core::CALENDAR_WORKSHOP)})});
}

db::ConnectionSettings company_scratch_settings(const ScratchDatabase& scratch, db::Session& owner,
                                                const std::string& company_key) {
    db::ConnectionSettings settings = scratch.settings();
    if (!company_logins_in_use()) return settings;
    // The binding of a login to its company lives in the database, so the scratch database
    // needs a login of its own rather than the one company_settings() made for the shared one.
    const db::CompanyLogin login = db::create_company_login(owner, company_key);
    settings.user = login.name;
    settings.password = login.password;
    return settings;
}

}  // namespace merido::test
