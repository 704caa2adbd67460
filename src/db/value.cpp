/*
 * Converts a result cell's text to a 64-bit integer, throwing DataError when the cell is null or
 * is not entirely a number.
 */
#include "db/value.h"

#include <stdexcept>

#include "db/errors.h"

namespace merido::db {

std::int64_t Row::integer(std::size_t i) const {
    const Cell& cell = cells.at(i);
    if (!cell) {
        throw DataError("column " + std::to_string(i) + " is null, not a whole number", "22004");
    }
    std::size_t used = 0;
    std::int64_t value = 0;
    try {
        value = std::stoll(*cell, &used);
    } catch (const std::logic_error&) {
        used = 0;
    }
    // For "12a", stoll reads 12 with used 2 of 3 characters, so it is rejected. Text out of range
    // throws inside stoll and counts as unused.
    if (used == 0 || used != cell->size()) {
        throw DataError("column " + std::to_string(i) + " is not a whole number: '" + *cell + "'",
                        "22P02");
    }
    return value;
}

}  // namespace merido::db
