#pragma once
// User names made from a person's name for accounts that a manager or administrator creates.
#include <string>
#include <string_view>

namespace merido::core {

// The name with every letter lower-cased (not only ASCII) and every blank (U+0020) removed.
// Bytes that are not UTF-8 are kept as they are.
std::string user_name_stem(std::string_view real_name);

// A whole number from 10 to 99 in decimal, from the kernel's random source.
std::string random_two_digit_number();

// user_name_stem(real_name) followed by a fresh random_two_digit_number().
std::string generate_user_name(std::string_view real_name);

}  // namespace merido::core
