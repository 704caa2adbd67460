/*
 * Produces the sorted order of a table column as positions into the current rows. Dates are tried
 * first, all or nothing; otherwise texts are compared byte by byte with the row id as tiebreak.
 * load_order_row_id produces ids whose text order matches load order.
 */
#include "core/table_sort.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <tuple>

#include "core/dates.h"

namespace merido::core {
namespace {

// A single cell that is not a date makes the whole column sort as text. An empty column yields an
// empty list, not nullopt.
std::optional<std::vector<std::chrono::sys_days>> all_dates(const std::vector<SortCell>& cells) {
    std::vector<std::chrono::sys_days> dates;
    dates.reserve(cells.size());
    for (const auto& cell : cells) {
        const auto date = parse_date(cell.text);
        if (!date) return std::nullopt;
        dates.emplace_back(*date);
    }
    return dates;
}

}  // namespace

std::vector<std::size_t> column_sort_order(const std::vector<SortCell>& cells, bool descending) {
    std::vector<std::size_t> order(cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (const auto dates = all_dates(cells)) {
        // stable_sort leaves rows with equal dates in their current order, whichever the
        // direction.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return descending ? (*dates)[a] > (*dates)[b] : (*dates)[a] < (*dates)[b];
        });
        return order;
    }
    // std::string compares as unsigned char, which for UTF-8 is code point order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Row ids make keys unique, so the text order is the same every time even though std::sort
        // is not stable.
        const auto key_a = std::tie(cells[a].text, cells[a].row_id);
        const auto key_b = std::tie(cells[b].text, cells[b].row_id);
        return descending ? key_b < key_a : key_a < key_b;
    });
    return order;
}

std::string load_order_row_id(std::size_t position) {
    char id[32];
    // Zero-padding to 12 digits makes text order match number order: "r000000000009" sorts before
    // "r000000000010".
    std::snprintf(id, sizeof id, "r%012zu", position);
    return id;
}

}  // namespace merido::core
