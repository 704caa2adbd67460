/*
 * Applies clicks on days to a start/end selection and maps each day to one of three marks, and
 * each mark to a colour pair.
 */
#include "core/range_selection.h"

namespace merido::core {

RangeSelection click_range(RangeSelection selection, std::chrono::year_month_day day) {
    // Only a day strictly after a lone start completes the period; clicking the start itself or an
    // earlier day restarts there.
    if (selection.start && !selection.end && day > *selection.start) {
        selection.end = day;
        return selection;
    }
    return RangeSelection{day, std::nullopt};
}

DayMark mark_day(const RangeSelection& selection, std::chrono::year_month_day day) {
    if (!selection.start) return DayMark::plain;
    if (day == *selection.start) return DayMark::endpoint;
    // Without an end, only the start day is marked.
    if (!selection.end) return DayMark::plain;
    if (day == *selection.end) return DayMark::endpoint;
    if (day > *selection.start && day < *selection.end) return DayMark::inside;
    return DayMark::plain;
}

// Endpoints are dark with white text, inside days light blue, and plain days white.
DayColors day_colors(DayMark mark) {
    switch (mark) {
        case DayMark::endpoint:
            return {"#2c3e50", "white"};
        case DayMark::inside:
            return {"#d6eaf8", "#2c3e50"};
        case DayMark::plain:
            break;
    }
    return {"white", "#2c3e50"};
}

}  // namespace merido::core
