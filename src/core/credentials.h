#pragma once
// Generated secrets an administrator hands out: temporary passwords and manager keys.
#include <string>
#include <string_view>

namespace merido::core {

// The 67 characters of a temporary password: ASCII letters, digits and "!@#$%".
inline constexpr std::string_view TEMP_PASSWORD_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!@#$%";
inline constexpr std::size_t TEMP_PASSWORD_LENGTH = 10;

// The 36 characters of a generated manager key: A to Z and 0 to 9.
inline constexpr std::string_view MANAGER_KEY_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::size_t MANAGER_KEY_LENGTH = 10;

// Each character drawn independently from the kernel's random source.
std::string temporary_password();
std::string generated_manager_key();

}  // namespace merido::core
