/*
 * Derives display colours. An MD5 digest of a key picks a hue at fixed saturation and value, which
 * HSV conversion turns into a hex string. A background's weighted luminance picks black or white
 * text.
 */
#include "core/colors.h"

#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace merido::core {
namespace {

std::array<unsigned char, 16> md5(std::string_view data) {
    std::array<unsigned char, 16> digest{};
    unsigned int length = 0;
    // Any digest failure or unexpected length throws rather than colouring from a partial digest.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("MD5 digest failed");
    }
    return digest;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string stable_color_for_key(std::optional<std::string_view> key) {
    const auto digest = md5(key.value_or(std::string_view{}));
    // The first four digest bytes, big-endian, form a 32-bit number; dividing by 2^32 gives a hue
    // in [0, 1).
    const std::uint32_t head = (std::uint32_t{digest[0]} << 24) | (std::uint32_t{digest[1]} << 16) |
                               (std::uint32_t{digest[2]} << 8) | std::uint32_t{digest[3]};
    const double h = head / 4294967296.0;
    const double s = 0.6;
    const double v = 0.9;
    const int i = static_cast<int>(h * 6.0);
    // f is the position within the sector. For h = 0.5 the sector is 3 with f = 0, giving (p, q,
    // v) = (0.36, 0.9, 0.9).
    const double f = h * 6.0 - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - s * f);
    const double t = v * (1.0 - s * (1.0 - f));
    // The six-sector HSV rule; h < 1 keeps the sector index at most 5.
    const std::array<std::array<double, 3>, 6> sectors{{
        {v, t, p},
        {q, v, p},
        {p, v, t},
        {p, q, v},
        {t, p, v},
        {v, p, q},
    }};
    const auto& [r, g, b] = sectors[static_cast<std::size_t>(i)];
    char text[8];
    // Channels are truncated, not rounded, so the example above becomes #5be5e5.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(r * 255),
                  static_cast<unsigned>(g * 255), static_cast<unsigned>(b * 255));
    return text;
}

std::string text_color_for_bg(std::optional<std::string_view> hex_color) {
    if (!hex_color) return "white";
    std::string_view rest = *hex_color;
    while (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
    if (rest.size() < 6) return "white";
    double luminance = 0.0;
    constexpr std::array<double, 3> weights{0.2126, 0.7152, 0.0722};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const int high = hex_digit(rest[2 * channel]);
        const int low = hex_digit(rest[2 * channel + 1]);
        if (high < 0 || low < 0) return "white";
        // Each channel is raised to the 2.2 power and weighted. #ffffe0 gives about 0.98, so its
        // text is black.
        luminance += weights[channel] * std::pow((high * 16 + low) / 255.0, 2.2);
    }
    return luminance > 0.5 ? "black" : "white";
}

}  // namespace merido::core
