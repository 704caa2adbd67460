/*
 * Checks that newest_first_order returns the positions of date texts from newest to oldest,
 * keeping input order among equal dates, and puts texts that are no valid date after all dates in
 * their own input order.
 */
#include "core/absence_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merido::core {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> starts;
    std::vector<std::size_t> order;
};

TEST(AbsenceOrder, NewestFirstUnreadableLast) {
    const Case cases[] = {
        {"empty", {}, {}},
        {"across years", {"01.03.2023", "15.01.2025", "31.12.2024"}, {1, 2, 0}},
        {"one-digit day and month read as dates", {"5.3.2025", "04.03.2025", "06.03.2025"},
         {2, 0, 1}},
        {"equal dates keep their order", {"1.2.2024", "03.02.2024", "01.02.2024"}, {1, 0, 2}},
        {"unreadable texts after the dates, in their order",
         {"31.02.2024", "01.01.2020", "2024-02-01", "", "02.01.2020"},
         {4, 1, 0, 2, 3}},
        {"only unreadable", {"x", "32.01.2024"}, {0, 1}},
    };
    // In the case with unreadable texts, 02.01.2020 (position 4) comes before 01.01.2020 (1), then
    // 0, 2 and 3 as given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newest_first_order(c.starts), c.order);
    }
}

}  // namespace
}  // namespace merido::core
