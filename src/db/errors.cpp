#include "db/errors.h"

#include <string_view>

namespace merido::db {

bool is_operational_sqlstate(const std::string& sqlstate) {
    // 08 connection exception, 53 insufficient resources, 57 operator intervention (shutdown,
    // cancel, terminated backend), 40 transaction rollback (deadlock, serialization),
    // 28 invalid authorization: all of them may clear up on a fresh connection.
    static constexpr std::string_view kClasses[] = {"08", "53", "57", "40", "28"};
    if (sqlstate.size() < 2) return false;
    const std::string_view cls = std::string_view(sqlstate).substr(0, 2);
    for (std::string_view c : kClasses) {
        if (cls == c) return true;
    }
    return false;
}

void throw_for_sqlstate(const std::string& sqlstate, const std::string& message) {
    const std::string cls = sqlstate.substr(0, 2);
    if (sqlstate == "23505") throw UniqueViolation(message, sqlstate);
    if (cls == "23") throw IntegrityError(message, sqlstate);
    if (cls == "22") throw DataError(message, sqlstate);
    if (cls == "42") throw ProgrammingError(message, sqlstate);
    if (is_operational_sqlstate(sqlstate)) throw OperationalError(message, sqlstate);
    throw DbError(message, sqlstate);
}

}  // namespace merido::db
