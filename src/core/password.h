#pragma once
// bcrypt password hashes: new "$2b$12$" hashes and constant-time checks against stored ones.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace merido::core {

// The longest password (in UTF-8 bytes) the hashing library takes; it refuses anything longer.
inline constexpr std::size_t MAX_PASSWORD_BYTES = 511;

// Why a new password cannot be hashed, as the German text of a "Fehler" box (a NUL character,
// or more than MAX_PASSWORD_BYTES bytes); nullopt when it can. Check before bcrypt_hash wherever
// a password is set, so the user is told instead of the hash throwing.
std::optional<std::string> unusable_password_reason(std::string_view password);

// The stored hash is not a bcrypt hash the check can use.
class InvalidHash : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new 60-character "$2b$12$..." hash with a salt from the kernel's random source. As with
// every bcrypt, only the first 72 bytes of the password count.
// Throws std::invalid_argument for a password unusable_password_reason refuses,
// std::runtime_error on failure.
std::string bcrypt_hash(std::string_view password);

// Whether the password matches the stored "$2a$", "$2b$" or "$2y$" hash. Throws InvalidHash for
// a malformed stored hash and std::invalid_argument for a password unusable_password_reason
// refuses (no stored hash can match such a password).
bool bcrypt_verify(std::string_view password, std::string_view stored_hash);

// The cost factor of a well-formed hash; throws InvalidHash otherwise.
int bcrypt_cost(std::string_view hash);

}  // namespace merido::core
