#include "core/table_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merido::core {
namespace {

// Cells in current order; row ids give their load order.
std::vector<std::string> sorted_ids(const std::vector<SortCell>& cells, bool descending) {
    std::vector<std::string> ids;
    for (auto i : column_sort_order(cells, descending)) ids.push_back(cells[i].row_id);
    return ids;
}

struct SortCase {
    const char* name;
    std::vector<SortCell> cells;
    bool descending;
    std::vector<std::string> expected;
};

class ColumnSortOrder : public testing::TestWithParam<SortCase> {};

TEST_P(ColumnSortOrder, OrdersRows) {
    const auto& c = GetParam();
    EXPECT_EQ(sorted_ids(c.cells, c.descending), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSortOrder,
    testing::Values(
        // Text order would put 02.01.2026 first; date order must not.
        SortCase{"dates_by_calendar_not_text",
                 {{"15.03.2025", "a"}, {"02.01.2026", "b"}, {"5.3.2025", "c"}},
                 false,
                 {"c", "a", "b"}},
        SortCase{"dates_descending",
                 {{"15.03.2025", "a"}, {"02.01.2026", "b"}, {"5.3.2025", "c"}},
                 true,
                 {"b", "a", "c"}},
        // Equal dates keep the current order (c before a), whatever the ids say.
        SortCase{"equal_dates_stay_in_current_order_ascending",
                 {{"05.03.2025", "c"}, {"01.01.2025", "b"}, {"5.3.2025", "a"}},
                 false,
                 {"b", "c", "a"}},
        SortCase{"equal_dates_stay_in_current_order_descending",
                 {{"05.03.2025", "c"}, {"01.01.2025", "b"}, {"5.3.2025", "a"}},
                 true,
                 {"c", "a", "b"}},
        // One cell that is not a date switches the whole column to text order.
        SortCase{"one_non_date_means_text",
                 {{"15.03.2025", "a"}, {"02.01.2026", "b"}, {"31.02.2025", "c"}},
                 false,
                 {"b", "a", "c"}},
        SortCase{"upper_case_before_lower_case_and_umlauts_last",
                 {{"urlaub", "a"}, {"Urlaub", "b"}, {"Ärger", "c"}, {"Zeit", "d"}},
                 false,
                 {"b", "d", "a", "c"}},
        // Equal texts fall back to load order, not to the current order.
        SortCase{"equal_texts_by_load_order",
                 {{"Büro", "r3"}, {"Werkstatt", "r1"}, {"Büro", "r2"}},
                 false,
                 {"r2", "r3", "r1"}},
        SortCase{"descending_text_reverses_ties_too",
                 {{"Büro", "r3"}, {"Werkstatt", "r1"}, {"Büro", "r2"}},
                 true,
                 {"r1", "r3", "r2"}},
        SortCase{"empty_table", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadOrderRowId, IdsCompareAsTheirPositions) {
    const std::size_t positions[] = {0, 1, 9, 10, 99, 4095, 4096, 100000};
    for (std::size_t i = 1; i < std::size(positions); ++i) {
        EXPECT_LT(load_order_row_id(positions[i - 1]), load_order_row_id(positions[i]));
    }
}

}  // namespace
}  // namespace merido::core
