#include "screens/accounts/password_check.h"

#include "core/password.h"

namespace merido::accounts {

bool check_password(std::string_view typed, const db::Cell& stored) {
    if (!stored) throw core::InvalidHash("kein Passwort-Hash gespeichert");
    // No hash was ever made of such a password, so it cannot be the right one.
    if (core::unusable_password_reason(typed)) return false;
    return core::bcrypt_verify(typed, *stored);
}

}  // namespace merido::accounts
