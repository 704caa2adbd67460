#pragma once
// Demo content for one company: departments, manager areas with teams, accounts and absences.
#include <string>

namespace merido::db {
class Session;
}

namespace merido::tools {

// Fills the session's company once; when it already has accounts, only prints the demo
// sign-in list. Every demo account gets `password`. Throws on a missing company row.
void seed_demo(db::Session& session, const std::string& password);

}  // namespace merido::tools
