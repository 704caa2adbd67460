#include "core/year_month.h"

namespace merido::core {

YearMonth shift_month(YearMonth from, int delta) {
    // Whole-month arithmetic from a zero-based month count keeps any delta exact.
    const long long index = static_cast<long long>(from.year) * 12 + (from.month - 1) + delta;
    long long year = index / 12;
    long long month0 = index % 12;
    if (month0 < 0) {
        month0 += 12;
        year -= 1;
    }
    return YearMonth{static_cast<int>(year), static_cast<unsigned>(month0 + 1)};
}

}  // namespace merido::core
