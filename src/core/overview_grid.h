#pragma once
// The weekly overview as a timeline grid: one row per person, one column per ISO week of a year.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/timeline_grid.h"
#include "core/week_map.h"

namespace merido::core {

// One row of the overview; `team` is the name of the person's team, if any.
struct OverviewPerson {
    std::int64_t id = 0;
    std::string real_name;
    std::optional<std::string> team;
};

// Headings "KW1".."KW{n}" for the year's n weeks, name cells "{real_name}\n({team or -})" in
// white on blue, and body cells coloured and explained by the week map. The grid owns its
// copy of the week map. Its sizes grow by `scale` for a high-density display.
TimelineGrid overview_grid(int year, const std::vector<OverviewPerson>& people, WeekMap weeks,
                           double scale = 1.0);

}  // namespace merido::core
