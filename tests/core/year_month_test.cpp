/*
 * Checks shift_month, which moves a year and month by a signed number of months and carries across
 * year ends both ways: 11/2025 plus 14 is 1/2027, and 2/2025 minus 14 is 12/2023.
 */
#include "core/year_month.h"

#include <gtest/gtest.h>

namespace merido::core {
namespace {

struct ShiftCase {
    YearMonth from;
    int delta;
    YearMonth expected;
};

TEST(ShiftMonth, CrossesYearEndsBothWays) {
    const ShiftCase cases[] = {
        {{2025, 3}, 1, {2025, 4}},     {{2025, 12}, 1, {2026, 1}},  {{2025, 1}, -1, {2024, 12}},
        {{2025, 6}, 0, {2025, 6}},     {{2025, 11}, 14, {2027, 1}}, {{2025, 2}, -14, {2023, 12}},
        {{2025, 12}, -12, {2024, 12}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shift_month(c.from, c.delta), c.expected)
            << c.from.year << "-" << c.from.month << " " << c.delta;
    }
}

}  // namespace
}  // namespace merido::core
