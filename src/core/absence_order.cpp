/*
 * Orders absence positions newest start first. Each start text is parsed once into an optional
 * day, then a stable sort of the indices 0..n-1 compares those days.
 */
#include "core/absence_order.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <optional>

#include "core/dates.h"

namespace merido::core {

std::vector<std::size_t> newest_first_order(const std::vector<std::string>& start_texts) {
    std::vector<std::optional<std::chrono::sys_days>> days;
    days.reserve(start_texts.size());
    for (const auto& text : start_texts) {
        const auto date = parse_date(text);
        days.push_back(date ? std::optional(std::chrono::sys_days(*date)) : std::nullopt);
    }
    std::vector<std::size_t> order(start_texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (days[a] && days[b]) return *days[a] > *days[b];
        // Otherwise a readable a sorts before an unreadable b and nothing else does, so two
        // unreadable texts compare equal and keep their order.
        return days[a].has_value() && !days[b].has_value();
    });
    return order;
}

}  // namespace merido::core
