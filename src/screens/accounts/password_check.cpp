#include "screens/accounts/password_check.h"

#include "core/password.h"

namespace merido::accounts {

bool check_password(std::string_view typed, const db::Cell& stored) {
    if (!stored) throw core::InvalidHash("kein Passwort-Hash gespeichert");
    return core::bcrypt_verify(typed, *stored);
}

}  // namespace merido::accounts
