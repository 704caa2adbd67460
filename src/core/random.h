#pragma once
// Unpredictable texts from the kernel's random source, for user names, passwords and keys.
#include <cstddef>
#include <string>
#include <string_view>

namespace merido::core {

// `n` decimal digits, each equally likely.
std::string random_digits(std::size_t n);

// `n` characters drawn uniformly from `alphabet` (single-byte characters, 1 to 256 of them).
// Throws std::invalid_argument for an empty or longer alphabet, std::runtime_error when the
// kernel's source fails.
std::string random_string(std::size_t n, std::string_view alphabet);

}  // namespace merido::core
