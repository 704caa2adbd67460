#pragma once
// A typed password against the hash cell read from users.password_hash.
#include <string_view>

#include "db/value.h"

namespace merido::accounts {

// Whether `typed` (UTF-8) matches the stored bcrypt hash. The cell holds the hash's bytes
// whether the column hands it over as bytea or as text; a password no hash can be made of never
// matches. Throws core::InvalidHash for a null or malformed hash.
bool check_password(std::string_view typed, const db::Cell& stored);

}  // namespace merido::accounts
