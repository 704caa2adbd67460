/*
 * Tests the month and year grid helpers. DayIndex lists, for each day inside a period, the
 * positions of entries whose valid date range covers that day. month_name_label and year_day_color
 * pick text and colours for one entry from a colour map, and day_tooltip joins entry tooltips.
 * Dates are built with test_support::date.
 */
#include "core/calendar_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/colors.h"
#include "test_dates.h"

namespace merido::core {
namespace {

using test_support::date;
using Positions = std::vector<std::size_t>;

// Builds a GridEntry with the given name and bounds, and the reason Urlaub unless another is
// given.
GridEntry entry(const char* name, const char* start, const char* end,
                const char* reason = "Urlaub") {
    return {std::string(name), start, end, reason};
}

TEST(DayIndex, EntriesCoverTheirDaysInsideThePeriodInEntryOrder) {
    const std::vector<GridEntry> entries = {
        entry("A", "20.02.2025", "01.03.2025"),  // ends on the first day
        entry("B", "31.03.2025", "05.04.2025"),  // starts on the last day
        entry("C", "5.3.2025", "6.3.2025"),      // one-digit day and month, as typed
        entry("D", "01.04.2025", "31.04.2025"),  // an end that is no date
        entry("E", "10.03.2025", "08.03.2025"),  // end before start
        entry("F", "garbage", "06.03.2025"),
        entry("G", "01.03.2025", "31.03.2025"),
    };
    // Only entries with valid, ordered bounds count: D, E and F never appear, A and B show only on
    // the period's first and last day, and days outside the period return nothing even where A
    // covers them; positions come in entry order, as 0 then 6 on the first day.
    const DayIndex index(entries, date("01.03.2025"), date("31.03.2025"));
    const struct {
        const char* day;
        Positions expected;
    } cases[] = {
        {"01.03.2025", {0, 6}},    {"02.03.2025", {6}},       {"05.03.2025", {2, 6}},
        {"06.03.2025", {2, 6}},    {"07.03.2025", {6}},       {"09.03.2025", {6}},
        {"31.03.2025", {1, 6}},    {"28.02.2025", {}},        {"01.04.2025", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(index.on(date(c.day)), c.expected) << c.day;
}

// Each index is clipped to its own period, so the December days appear only in the 2024 index and
// the January days only in the 2025 one.
TEST(DayIndex, AnAbsenceAcrossNewYearShowsInBothYears) {
    const std::vector<GridEntry> entries = {entry("A", "30.12.2024", "02.01.2025")};
    const DayIndex year2024(entries, date("01.01.2024"), date("31.12.2024"));
    const DayIndex year2025(entries, date("01.01.2025"), date("31.12.2025"));
    EXPECT_EQ(year2024.on(date("29.12.2024")), Positions{});
    EXPECT_EQ(year2024.on(date("30.12.2024")), Positions{0});
    EXPECT_EQ(year2024.on(date("31.12.2024")), Positions{0});
    EXPECT_EQ(year2025.on(date("01.01.2025")), Positions{0});
    EXPECT_EQ(year2025.on(date("02.01.2025")), Positions{0});
    EXPECT_EQ(year2025.on(date("03.01.2025")), Positions{});
}

TEST(MonthNameLabel, HomeOfficeAndColours) {
    // A home-office entry gets a fixed background and a prefix whatever the map says; the light
    // "#ecf0f1" takes black text, a name absent from the map falls back to its stable colour, and
    // a null name gives empty text with the tooltip " (Urlaub)".
    const ColorMap colors = {{"Anna", "#f39c12"}, {"Ben", "#ecf0f1"}, {"Q \"[x]\" $y", "#000000"}};
    const struct {
        GridEntry entry;
        NameLabel expected;
    } cases[] = {
        {entry("Anna", "", "", "Homeoffice"),
         {"\xF0\x9F\x8F\xA0 Anna", "#3498db", "white", "Anna (Homeoffice)"}},
        {entry("Anna", "", "", "Urlaub"), {"Anna", "#f39c12", "white", "Anna (Urlaub)"}},
        {entry("Ben", "", "", "Krankheit"), {"Ben", "#ecf0f1", "black", "Ben (Krankheit)"}},
        {entry("Q \"[x]\" $y", "", "", "Urlaub"),
         {"Q \"[x]\" $y", "#000000", "white", "Q \"[x]\" $y (Urlaub)"}},
        {entry("Nobody", "", "", "Urlaub"),
         {"Nobody", stable_color_for_key("Nobody"), text_color_for_bg(stable_color_for_key("Nobody")),
          "Nobody (Urlaub)"}},
        {{std::nullopt, "", "", "Urlaub"}, {"", "#e15be5", "white", " (Urlaub)"}},
    };
    for (const auto& c : cases) {
        const auto label = month_name_label(c.entry, colors);
        EXPECT_EQ(label.text, c.expected.text);
        EXPECT_EQ(label.background, c.expected.background) << c.expected.text;
        EXPECT_EQ(label.foreground, c.expected.foreground) << c.expected.text;
        EXPECT_EQ(label.tooltip, c.expected.tooltip);
    }
}

TEST(YearDay, FirstEntryGivesTheColourTooltipListsAll) {
    const ColorMap colors = {{"Anna", "#f39c12"}, {"Ben", "#27ae60"}};
    const std::vector<GridEntry> entries = {entry("Anna", "", "", "Urlaub"),
                                            entry("Ben", "", "", "Homeoffice"),
                                            entry("Anna", "", "", "Krankheit")};
    // The second entry is Homeoffice, so it takes the fixed colour in place of Ben's map colour.
    EXPECT_EQ(year_day_color(entries[0], colors), "#f39c12");
    EXPECT_EQ(year_day_color(entries[1], colors), "#3498db");
    // The chosen entries' texts are joined with newlines in the order of the given positions; no
    // positions gives an empty text.
    EXPECT_EQ(day_tooltip(entries, {0, 1, 2}), "Anna (Urlaub)\nBen (Homeoffice)\nAnna (Krankheit)");
    EXPECT_EQ(day_tooltip(entries, {1}), "Ben (Homeoffice)");
    EXPECT_EQ(day_tooltip(entries, {}), "");
}

}  // namespace
}  // namespace merido::core
