/*
 * Hashes new passwords with bcrypt and checks passwords against stored hashes through libxcrypt's
 * reentrant crypt_rn. unusable_password_reason screens a password first, and checked_password
 * turns a refused password into an exception. is_bcrypt_hash checks the shape of both fresh and
 * stored hashes before they are used or compared. A match is decided by a constant-time comparison
 * of all 60 characters.
 */
#include "core/password.h"

#include <crypt.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <memory>

namespace merido::core {
namespace {

// The whole hash: the 7-character "$2b$12$" prefix plus 53 characters of salt and digest.
constexpr std::size_t HASH_LENGTH = 60;
// bcrypt's cost is a power of two, so 12 means 4096 rounds of key setup.
constexpr int COST = 12;

// crypt_gensalt_ra returns malloc'd memory, so the setting must be released with free rather than
// delete.
struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

bool is_bcrypt_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '/';
}

// "$2?$NN$" followed by 53 characters of bcrypt's base-64 alphabet (22 salt, 31 digest).
bool is_bcrypt_hash(std::string_view hash) {
    // A length or prefix mismatch rejects the hash before any character is indexed, so the checks
    // at positions 2 to 6 stay in bounds.
    if (hash.size() != HASH_LENGTH || hash.substr(0, 2) != "$2") return false;
    if (hash[2] != 'a' && hash[2] != 'b' && hash[2] != 'y') return false;
    if (hash[3] != '$' || hash[6] != '$') return false;
    if (hash[4] < '0' || hash[4] > '3' || hash[5] < '0' || hash[5] > '9') return false;
    // For "$2b$12$..." this gives '1' and '2', so 1 * 10 + 2 = 12.
    const int cost = (hash[4] - '0') * 10 + (hash[5] - '0');
    if (cost < 4 || cost > 31) return false;
    for (char c : hash.substr(7)) {
        if (!is_bcrypt_char(c)) return false;
    }
    return true;
}

// Makes a NUL-terminated copy for crypt_rn. Because embedded NULs are refused first, the C string
// holds the whole password.
std::string checked_password(std::string_view password) {
    if (unusable_password_reason(password)) {
        throw std::invalid_argument("password contains a NUL byte or is too long to hash");
    }
    return std::string(password);
}

// crypt_rn over a zeroed heap work area (it is 32 KiB, too large for comfort on the stack).
std::string run_crypt(const std::string& password, const std::string& setting) {
    auto data = std::make_unique<crypt_data>();
    const char* result = crypt_rn(password.c_str(), setting.c_str(), data.get(), sizeof *data);
    // crypt_rn reports failure with null or a text starting with '*'. Both become an empty string,
    // which fails every length check in the callers.
    if (result == nullptr || result[0] == '*') return {};
    return result;
}

}  // namespace

std::optional<std::string> unusable_password_reason(std::string_view password) {
    // crypt_rn reads C strings, so an embedded NUL would silently shorten the password.
    if (password.find('\0') != std::string_view::npos) {
        return "Das Passwort darf kein NUL-Zeichen enthalten.";
    }
    if (password.size() > MAX_PASSWORD_BYTES) {
        return "Das Passwort ist zu lang (höchstens " + std::to_string(MAX_PASSWORD_BYTES) +
               " Bytes; Umlaute und Sonderzeichen zählen doppelt oder mehr).";
    }
    return std::nullopt;
}

std::string bcrypt_hash(std::string_view password) {
    const std::string phrase = checked_password(password);
    // A null random-byte pointer lets the library fetch the salt's randomness itself.
    std::unique_ptr<char, FreeDeleter> setting(crypt_gensalt_ra("$2b$", COST, nullptr, 0));
    if (!setting) throw std::runtime_error("bcrypt salt generation failed");
    std::string hash = run_crypt(phrase, setting.get());
    if (hash.size() != HASH_LENGTH || !is_bcrypt_hash(hash)) {
        throw std::runtime_error("bcrypt hashing failed");
    }
    return hash;
}

bool bcrypt_verify(std::string_view password, std::string_view stored_hash) {
    const std::string phrase = checked_password(password);
    if (!is_bcrypt_hash(stored_hash)) throw InvalidHash("Invalid salt");
    // The stored hash serves as the setting, so crypt reuses its variant, cost and salt, and a
    // matching password reproduces it exactly.
    const std::string computed = run_crypt(phrase, std::string(stored_hash));
    if (computed.size() != HASH_LENGTH) throw InvalidHash("Invalid salt");
    // The comparison takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(computed.data(), stored_hash.data(), HASH_LENGTH) == 0;
}

int bcrypt_cost(std::string_view hash) {
    if (!is_bcrypt_hash(hash)) throw InvalidHash("Invalid salt");
    // Safe to index because is_bcrypt_hash has already checked the length and both digits.
    return (hash[4] - '0') * 10 + (hash[5] - '0');
}

}  // namespace merido::core
