#include "core/random.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace merido::core {
namespace {

void fill_random(unsigned char* buffer, std::size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(buffer, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        buffer += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string random_digits(std::size_t n) { return random_string(n, "0123456789"); }

std::string random_string(std::size_t n, std::string_view alphabet) {
    if (alphabet.empty() || alphabet.size() > 256) {
        throw std::invalid_argument("alphabet must hold 1 to 256 characters");
    }
    // Bytes at or above the largest multiple of the alphabet size are dropped, so that the
    // remainder is uniform instead of favouring the first characters.
    const unsigned size = static_cast<unsigned>(alphabet.size());
    const unsigned limit = 256 - 256 % size;
    std::string result;
    result.reserve(n);
    std::array<unsigned char, 64> pool{};
    while (result.size() < n) {
        fill_random(pool.data(), pool.size());
        for (unsigned char byte : pool) {
            if (result.size() == n) break;
            if (byte < limit) result.push_back(alphabet[byte % size]);
        }
    }
    return result;
}

}  // namespace merido::core
