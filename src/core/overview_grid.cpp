/*
 * Builds the weekly overview grid with one heading per week from max_week_number, one name row per
 * person, and a lambda that colours each cell from the person's weeks. The week map is moved into
 * a shared const object, and a vector holding one pointer into it per row is shared with the
 * lambda as well, so both live as long as the grid's cell function.
 */
#include "core/overview_grid.h"

#include <memory>
#include <utility>

#include "core/vocabulary.h"

namespace merido::core {
namespace {

constexpr const char* kHeadingBackground = "#d5d8dc";
constexpr const char* kNameBackground = "#3498db";
constexpr const char* kNameForeground = "white";

}  // namespace

TimelineGrid overview_grid(int year, const std::vector<OverviewPerson>& people, WeekMap weeks,
                           double scale) {
    // Column c shows week c + 1.
    const int columns = max_week_number(year);
    std::vector<TimelineHeading> headings;
    headings.reserve(static_cast<std::size_t>(columns));
    for (int week = 1; week <= columns; ++week) {
        std::string label = "KW";
        label += std::to_string(week);
        headings.push_back(
            {kHeadingBackground, {TimelineText{std::move(label), 9, true, ""}}, HeadingLayout::centred});
    }

    std::vector<TimelineRow> rows;
    rows.reserve(people.size());
    // Each row's weeks are looked up once here, so drawing a cell costs one small hash lookup.
    auto map = std::make_shared<const WeekMap>(std::move(weeks));
    auto row_weeks = std::make_shared<std::vector<const UserWeeks*>>();
    row_weeks->reserve(people.size());
    for (const auto& person : people) {
        rows.push_back({person.real_name, person.team.value_or("-"),
                        kNameBackground, kNameForeground});
        const auto found = map->find(person.id);
        // A person missing from the map gets nullptr, and every cell in that row stays white. The
        // pointers stay valid because the shared map is const and never changes.
        row_weeks->push_back(found == map->end() ? nullptr : &found->second);
    }

    auto cells = [map, row_weeks](int row, int column) {
        TimelineCell cell{"white", {}, {}};
        const UserWeeks* user = (*row_weeks)[static_cast<std::size_t>(row)];
        if (!user) return cell;
        // Columns count from 0 and weeks from 1. A week present but with an empty entry also stays
        // white.
        const auto found = user->find(column + 1);
        if (found == user->end() || found->second.empty()) return cell;
        cell.background = week_cell_color(found->second);
        cell.tooltip = week_cell_tooltip(found->second);
        return cell;
    };
    return TimelineGrid(COL_WIDTH, std::move(headings), std::move(rows), std::move(cells), scale);
}

}  // namespace merido::core
