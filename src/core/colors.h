#pragma once
// Colours derived from text: a fixed colour per name, and readable text on a background.
#include <optional>
#include <string>
#include <string_view>

namespace merido::core {

// "#rrggbb" from the MD5 digest of the key's UTF-8 bytes; null and empty give the same colour.
std::string stable_color_for_key(std::optional<std::string_view> key);

// "black" on light "#rrggbb" backgrounds, "white" on dark ones and on anything unreadable.
std::string text_color_for_bg(std::optional<std::string_view> hex_color);

}  // namespace merido::core
