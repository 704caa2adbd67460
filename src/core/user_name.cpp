/*
 * Builds user names from a person's name. Each well-formed UTF-8 character is decoded to its code
 * point, plain blanks are dropped, and the rest are lower-cased through a C.UTF-8 locale and
 * re-encoded. A random number from 10 to 99 is then appended. Malformed bytes pass through one at
 * a time, so no input makes the stem fail.
 */
#include "core/user_name.h"

#include <locale.h>
#include <wctype.h>

#include <optional>
#include <stdexcept>

#include "core/random.h"

namespace merido::core {
namespace {

// glibc's built-in C.UTF-8 carries the full Unicode case mapping, whatever locale the user
// runs under; the plain "C" locale would leave Ä and Σ alone.
locale_t unicode_ctype() {
    // The locale is created on the first call and kept for the program's lifetime. If both names
    // fail, the throw leaves the static uninitialised, so the next call tries again.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        if (l == static_cast<locale_t>(nullptr))
            throw std::runtime_error("no UTF-8 character classification available");
        return l;
    }();
    return locale;
}

struct Decoded {
    char32_t code;
    std::size_t length;
};

// One well-formed UTF-8 sequence at the start of `text`; nullopt for anything else.
std::optional<Decoded> decode(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // ASCII is a single byte and its own code point.
    if (lead < 0x80) return Decoded{lead, 1};
    // Lead bytes 0xC0 and 0xC1 only start overlong forms, and leads above 0xF4 would exceed
    // U+10FFFF, so both are refused here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A sequence cut short by the end of the text is treated as malformed.
    if (text.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // This rejects overlong forms and surrogates: E0 80 80 decodes to 0, which is below 0x800 for
    // three bytes, so it gives nullopt.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return Decoded{code, length};
}

// Expects a valid code point. Decoded input and its lower-case mapping both stay within U+10FFFF.
void encode(char32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::string user_name_stem(std::string_view real_name) {
    const locale_t locale = unicode_ctype();
    std::string result;
    result.reserve(real_name.size());
    while (!real_name.empty()) {
        const auto decoded = decode(real_name);
        // Copying one byte and moving on keeps a stray byte from swallowing the characters that
        // follow it.
        if (!decoded) {
            result.push_back(real_name.front());
            real_name.remove_prefix(1);
            continue;
        }
        real_name.remove_prefix(decoded->length);
        // Only U+0020 is dropped; tabs and no-break spaces are kept and lower-cased like any other
        // character.
        if (decoded->code == U' ') continue;
        // "Ä" (C3 84) decodes to U+00C4, maps to U+00E4 and is re-encoded as C3 A4. Characters
        // with no lower-case form come back unchanged.
        encode(static_cast<char32_t>(towlower_l(static_cast<wint_t>(decoded->code), locale)),
               result);
    }
    return result;
}

std::string random_two_digit_number() {
    // A non-zero first digit and any second one: each of 10..99 equally likely.
    return random_string(1, "123456789") + random_digits(1);
}

std::string generate_user_name(std::string_view real_name) {
    // "Anna Ölz" gives "annaölz" followed by two digits, for example "annaölz47". Calling it twice
    // can give different names.
    return user_name_stem(real_name) + random_two_digit_number();
}

}  // namespace merido::core
