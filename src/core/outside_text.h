#pragma once
// Text that came from outside (typed by a user): whether it can be stored, and how much of it a
// message may echo.
#include <cstddef>
#include <string>
#include <string_view>

namespace merido::core {

// Well-formed UTF-8 without NUL: what PostgreSQL text can hold. Surrogate code points (what
// Tcl hands over for an unpaired surrogate), overlong forms and cut-off sequences are refused.
bool is_storable_text(std::string_view utf8);

// At most `max_chars` code points of the text, with "…" appended when something was cut, so a
// message that quotes a typed text keeps a sane size. Never cuts inside a UTF-8 sequence.
std::string shorten_for_message(std::string_view utf8, std::size_t max_chars = 40);

}  // namespace merido::core
