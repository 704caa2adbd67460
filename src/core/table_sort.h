#pragma once
// Row order for sorting a table by one column: by date when every cell is a date, else by text.
#include <cstddef>
#include <string>
#include <vector>

namespace merido::core {

struct SortCell {
    std::string text;
    // The row's id; ids compare in load order (see load_order_row_id).
    std::string row_id;
};

// Positions of `cells` (given in the table's current order) in their sorted order.
// When every cell reads as a "D.M.YYYY" date: by date, stable, so equal dates keep their
// current order in either direction. Otherwise: by character code, equal texts by row id;
// descending reverses both.
std::vector<std::size_t> column_sort_order(const std::vector<SortCell>& cells, bool descending);

// An id for the row loaded at `position` such that ids compare as the positions do.
std::string load_order_row_id(std::size_t position);

}  // namespace merido::core
