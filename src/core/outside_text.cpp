/*
 * Checks and trims UTF-8 text that users typed. is_storable_text walks the bytes one sequence at a
 * time and decodes each to a code point, so that it can refuse NUL, stray or bad lead bytes, short
 * sequences, overlong forms, values above U+10FFFF and surrogates. shorten_for_message counts code
 * points by skipping continuation bytes.
 */
#include "core/outside_text.h"

namespace merido::core {

bool is_storable_text(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c == 0) return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length;
        char32_t code;
        // C0 and C1 could only start overlong two-byte forms, and F5 to FF would go past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;  // a continuation byte on its own, or a lead byte of an overlong form
        }
        if (static_cast<std::size_t>(end - p) < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // For example E0 80 80 decodes to 0, which is overlong, and F4 90 80 80 decodes to
        // 0x110000, which is too large.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        p += length;
    }
    return true;
}

std::string shorten_for_message(std::string_view utf8, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Continuation bytes never start a character, so a cut always lands on a lead byte. "äbc"
        // with max_chars 2 gives "äb…", while a text of exactly max_chars characters comes back
        // whole.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (chars == max_chars) return std::string(utf8.substr(0, i)) + "…";
        ++chars;
    }
    return std::string(utf8);
}

}  // namespace merido::core
