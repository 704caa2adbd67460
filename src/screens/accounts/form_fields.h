#pragma once
// Reading what was typed into the account forms, and the small text rules they apply.
#include <cstddef>
#include <string>
#include <string_view>

#include "tk/interp.h"

namespace merido::accounts {

// The entry's (or read-only combobox's) text exactly as typed, as UTF-8.
std::string field_text(tk::Interp& interp, const std::string& widget);

// Characters as a user counts them (Unicode code points), not bytes: "äöü" is three.
std::size_t char_count(std::string_view utf8);

// The text without blanks, tabs and line breaks at either end.
std::string strip_blanks(std::string_view text);

}  // namespace merido::accounts
