#pragma once
// The statements behind the screens whose cost must not grow with other companies, each with
// the values the screen would bind for one seeded company.
#include <string>
#include <vector>

#include "db/session.h"
#include "db/value.h"

namespace merido::test {

struct ScreenStatement {
    std::string name;
    std::string sql;
    db::Params params;
};

// Sign-in, the absence entry screen's list, the month and year grids, the year list view, the
// weekly overview and the administration's absence overview, as `company_key` runs them today.
// Reads a manager with a team and an employee of the company through `session`, which must see
// that company's rows.
std::vector<ScreenStatement> screen_statements(db::Session& session,
                                               const std::string& company_key);

}  // namespace merido::test
