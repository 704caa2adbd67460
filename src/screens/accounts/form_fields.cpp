/*
 * Helpers for the account forms: reading an entry's text through the interpreter, counting UTF-8
 * code points and trimming whitespace at both ends.
 */
#include "screens/accounts/form_fields.h"

namespace merido::accounts {

std::string field_text(tk::Interp& interp, const std::string& widget) {
    return interp.call({widget, "get"});
}

std::size_t char_count(std::string_view utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string strip_blanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Empty or all-blank text gives an empty string.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace merido::accounts
