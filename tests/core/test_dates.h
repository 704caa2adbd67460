#pragma once
// Dates written the way the program shows them, for readable test tables.
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/dates.h"

namespace merido::core::test_support {

inline std::chrono::year_month_day date(std::string_view text) {
    const auto parsed = parse_date(text);
    if (!parsed) throw std::invalid_argument(std::string(text));
    return *parsed;
}

}  // namespace merido::core::test_support
