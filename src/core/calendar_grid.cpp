/*
 * Turns absence rows into what each grid day shows. DayIndex parses every entry's dates once and
 * spreads its position over the days it covers, clipped to the period, so a per-day lookup is an
 * index rather than a reparse. The label, colour and tooltip helpers then read those positions and
 * the name-to-colour map.
 */
#include "core/calendar_grid.h"

#include <algorithm>

#include "core/colors.h"
#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::core {

using std::chrono::sys_days;

DayIndex::DayIndex(const std::vector<GridEntry>& entries, std::chrono::year_month_day first,
                   std::chrono::year_month_day last)
    : first_(sys_days{first}) {
    const sys_days end_of_period{last};
    if (end_of_period < first_) return;
    // One bucket per day of first..last inclusive; 01.03 to 31.03 gives 31 buckets.
    days_.resize(static_cast<std::size_t>((end_of_period - first_).count()) + 1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto start = parse_date(entries[i].start_date);
        const auto end = parse_date(entries[i].end_date);
        if (!start || !end) continue;
        // Clipping to the period keeps every index inside days_. An entry ending before its start,
        // or lying wholly outside the period, gives from > to and adds nothing.
        const sys_days from = std::max(sys_days{*start}, first_);
        const sys_days to = std::min(sys_days{*end}, end_of_period);
        for (sys_days day = from; day <= to; day += std::chrono::days{1})
            days_[static_cast<std::size_t>((day - first_).count())].push_back(i);
    }
}

const std::vector<std::size_t>& DayIndex::on(std::chrono::year_month_day day) const {
    // A shared empty vector lets out-of-period days return a reference without allocating.
    static const std::vector<std::size_t> none;
    const auto offset = (sys_days{day} - first_).count();
    if (offset < 0 || static_cast<std::size_t>(offset) >= days_.size()) return none;
    return days_[static_cast<std::size_t>(offset)];
}

std::string person_color(const ColorMap& colors, const std::optional<std::string>& name) {
    const auto found = colors.find(name.value_or(std::string()));
    if (found != colors.end()) return found->second;
    // Falls back to stable_color_for_key, so a name missing from the map still gets the same fixed
    // colour every time.
    return stable_color_for_key(name ? std::optional<std::string_view>(*name) : std::nullopt);
}

NameLabel month_name_label(const GridEntry& entry, const ColorMap& colors) {
    const std::string name = entry.name.value_or(std::string());
    const bool home_office = entry.reason == REASON_HOME_OFFICE;
    NameLabel label;
    label.text = home_office ? std::string(HOUSE_SYMBOL) + " " + name : name;
    label.background =
        home_office ? std::string(HOME_OFFICE_COLOR) : person_color(colors, entry.name);
    label.foreground = text_color_for_bg(label.background);
    label.tooltip = name + " (" + entry.reason + ")";
    return label;
}

std::string year_day_color(const GridEntry& first, const ColorMap& colors) {
    if (first.reason == REASON_HOME_OFFICE) return std::string(HOME_OFFICE_COLOR);
    return person_color(colors, first.name);
}

std::string day_tooltip(const std::vector<GridEntry>& entries,
                        const std::vector<std::size_t>& positions) {
    std::string text;
    for (const auto position : positions) {
        const auto& entry = entries.at(position);
        if (!text.empty()) text += "\n";
        text += entry.name.value_or(std::string()) + " (" + entry.reason + ")";
    }
    return text;
}

}  // namespace merido::core
