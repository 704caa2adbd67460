#pragma once
// Many companies of the same make-up in one throwaway database, seeded in bulk, and the login
// through which one of them works there as the program does.
#include <memory>
#include <string>
#include <vector>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::test {

// What every seeded company holds. Absences are spread evenly over the people and over last,
// this and next year, one to five days long; every tenth person is in no team.
struct TenantShape {
    int people = 200;
    int absences = 4000;
    int departments = 6;
    int manager_keys = 4;
    int teams_per_key = 3;
};

// prefix + "_0001", "_0002", ... : `count` company keys.
std::vector<std::string> numbered_company_keys(const std::string& prefix, int count);

// Creates the schema (db::init_db) in `scratch` and returns the owner's session there, which
// waits minutes for an answer rather than seconds.
std::unique_ptr<db::Session> open_scratch_owner(const ScratchDatabase& scratch, TestHooks& hooks);

// Seeds each company of `keys` with `shape` in one statement, so in one transaction. `owner`
// is the owner's session; each company's rows are written under its own app.current_company,
// so row policies that check the company accept them. Statistics are not refreshed here.
void seed_companies(db::Session& owner, const std::vector<std::string>& keys,
                    const TenantShape& shape);

// How the program of `company_key` reaches `scratch`: with a login of the company's own, made
// here through the owner's session, or the shared login when company_logins_in_use() is false.
db::ConnectionSettings company_scratch_settings(const ScratchDatabase& scratch, db::Session& owner,
                                                const std::string& company_key);

}  // namespace merido::test
