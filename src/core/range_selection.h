#pragma once
// A start/end period chosen by clicks on days: the three-state click rule and how each day looks.
#include <chrono>
#include <optional>
#include <string_view>

namespace merido::core {

// `end` is only ever set while `start` is, and then strictly later than it.
struct RangeSelection {
    std::optional<std::chrono::year_month_day> start;
    std::optional<std::chrono::year_month_day> end;
    bool operator==(const RangeSelection&) const = default;
};

// No start: the day starts. Start only: a later day ends, any other day restarts.
// Start and end: the day starts a new period.
RangeSelection click_range(RangeSelection selection, std::chrono::year_month_day day);

enum class DayMark { plain, endpoint, inside };

// Start and end days are endpoints; days strictly between them are inside.
DayMark mark_day(const RangeSelection& selection, std::chrono::year_month_day day);

struct DayColors {
    std::string_view background;
    std::string_view foreground;
};

DayColors day_colors(DayMark mark);

}  // namespace merido::core
