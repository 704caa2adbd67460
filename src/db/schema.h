#pragma once
// Creating and upgrading the shared schema; safe to run any number of times.
namespace merido::db {
class Session;
void init_db(Session& session);
}  // namespace merido::db
