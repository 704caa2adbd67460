#pragma once
// Values that cross the database boundary: bound parameters and result cells.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace merido::db {

struct Null {};
// Raw bytes, sent as a binary bytea parameter.
struct Bytes {
    std::string data;
};

using Param = std::variant<Null, std::string, std::int64_t, bool, Bytes>;
using Params = std::vector<Param>;

// One cell: null, or the text of the value (bytea columns hold the raw bytes).
using Cell = std::optional<std::string>;

struct Row {
    std::vector<Cell> cells;

    const Cell& operator[](std::size_t i) const { return cells.at(i); }
    std::size_t size() const { return cells.size(); }
    // The cell as text, "" for null.
    std::string text(std::size_t i) const { return cells.at(i).value_or(std::string{}); }
    bool is_null(std::size_t i) const { return !cells.at(i).has_value(); }
    std::int64_t integer(std::size_t i) const;
    // PostgreSQL's boolean text: "t" is true; null and anything else false.
    bool boolean(std::size_t i) const { return cells.at(i) == std::optional<std::string>("t"); }
};

}  // namespace merido::db
