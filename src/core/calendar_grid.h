#pragma once
// What the month and year grids show on each day: the entries covering it, their labels,
// colours and tooltips. Each entry's dates are read once per build, not once per day.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace merido::core {

// The part of an absence row that the grids show.
struct GridEntry {
    std::optional<std::string> name;
    std::string start_date;  // as stored
    std::string end_date;
    std::string reason;
};

// The entries covering each day of first..last, in entry order. An entry whose dates do not
// read, or whose end lies before its start, covers no day.
class DayIndex {
public:
    DayIndex(const std::vector<GridEntry>& entries, std::chrono::year_month_day first,
             std::chrono::year_month_day last);
    // Positions in `entries`; empty for a day outside the period.
    const std::vector<std::size_t>& on(std::chrono::year_month_day day) const;

private:
    std::chrono::sys_days first_;
    std::vector<std::vector<std::size_t>> days_;
};

// The most names a month-grid day shows; further entries are left out without a sign.
inline constexpr std::size_t MONTH_CELL_NAMES = 5;

struct NameLabel {
    std::string text;
    std::string background;
    std::string foreground;
    std::string tooltip;
};

using ColorMap = std::map<std::string, std::string>;

// The colour of a person from the map; the stable colour of the name when it is missing.
std::string person_color(const ColorMap& colors, const std::optional<std::string>& name);
// One name in a month-grid day: the house symbol before home-office entries, which are drawn in
// the home-office colour; everyone else in their colour; readable text; "{name} ({reason})".
NameLabel month_name_label(const GridEntry& entry, const ColorMap& colors);
// A year-grid day with entries takes the colour of its first entry.
std::string year_day_color(const GridEntry& first, const ColorMap& colors);
// "{name} ({reason})" for each of `positions`, one line each.
std::string day_tooltip(const std::vector<GridEntry>& entries,
                        const std::vector<std::size_t>& positions);

}  // namespace merido::core
