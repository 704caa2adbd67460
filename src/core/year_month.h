#pragma once
// A shown month and stepping it across year ends.
namespace merido::core {

struct YearMonth {
    int year = 0;
    unsigned month = 1;  // 1-12
    bool operator==(const YearMonth&) const = default;
};

// Moves by `delta` months; December + 1 is January of the next year.
YearMonth shift_month(YearMonth from, int delta);

}  // namespace merido::core
