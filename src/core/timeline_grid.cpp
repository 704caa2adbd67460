/*
 * Holds a timeline grid's headings, name cells and cell function, together with every size already
 * multiplied by the display scale. Pixel positions map to row and column indices through
 * slots_covering for ranges and slot_at for single points, both working on fixed slot sizes. Body
 * cells are produced on demand through the stored function, and cell() applies the rule that a
 * symbol needs a tooltip.
 */
#include "core/timeline_grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/ui_scale.h"
#include "core/vocabulary.h"

namespace merido::core {
namespace {

// Indices of the slots of `size` pixels that [from, to) touches, clipped to [0, count).
std::pair<int, int> slots_covering(double from, double to, int size, int count) {
    // The negated test also rejects NaN bounds as well as empty or reversed ranges.
    if (!(to > from) || count <= 0) return {0, 0};
    // With 20-pixel slots and [15, 45): floor(0.75) = 0 and ceil(2.25) = 3, so slots 0 to 2. Both
    // bounds are then clamped to the grid.
    const double first = std::floor(from / size);
    const double end = std::ceil(to / size);
    const int lo = static_cast<int>(std::clamp(first, 0.0, static_cast<double>(count)));
    const int hi = static_cast<int>(std::clamp(end, 0.0, static_cast<double>(count)));
    // A range lying wholly before or after the grid clamps both bounds to the same value and comes
    // back as {0, 0}.
    return lo < hi ? std::pair{lo, hi} : std::pair{0, 0};
}

std::optional<int> slot_at(double at, int size, int count) {
    // The negated test rejects negative positions and NaN.
    if (!(at >= 0)) return std::nullopt;
    const double slot = std::floor(at / size);
    if (slot >= count) return std::nullopt;
    return static_cast<int>(slot);
}

}  // namespace

// A scale of zero or below falls back to 1. The column width stays at least 1, so the divisions in
// slots_covering and slot_at never divide by zero.
TimelineGrid::TimelineGrid(int column_width, std::vector<TimelineHeading> headings,
                           std::vector<TimelineRow> rows, TimelineCellSource cells, double scale)
    : scale_(scale > 0 ? scale : 1.0),
      column_width_(std::max(scaled_pixels(column_width, scale_), 1)),
      row_height_(scaled_pixels(ROW_HEIGHT, scale_)),
      header_height_(scaled_pixels(HEADER_HEIGHT, scale_)),
      name_column_width_(scaled_pixels(NAME_COL_WIDTH, scale_)),
      headings_(std::move(headings)),
      rows_(std::move(rows)),
      cells_(std::move(cells)) {}

int TimelineGrid::px(int pixels) const { return scaled_pixels(pixels, scale_); }

TimelineCell TimelineGrid::cell(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0 || column >= column_count())
        throw std::out_of_range("timeline cell outside the grid");
    // Without a cell function, every cell is an empty white one.
    TimelineCell cell = cells_ ? cells_(row, column) : TimelineCell{"white", {}, {}};
    // A symbol belongs to content; without a tooltip the cell holds nothing.
    if (!cell.tooltip) cell.symbol.reset();
    return cell;
}

std::pair<int, int> TimelineGrid::columns_covering(double x0, double x1) const {
    return slots_covering(x0, x1, column_width_, column_count());
}

std::pair<int, int> TimelineGrid::rows_covering(double y0, double y1) const {
    return slots_covering(y0, y1, row_height(), row_count());
}

CellSpan TimelineGrid::cells_covering(double x0, double y0, double x1, double y1) const {
    const auto [first_column, end_column] = columns_covering(x0, x1);
    const auto [first_row, end_row] = rows_covering(y0, y1);
    CellSpan span{first_row, end_row, first_column, end_column};
    // If either dimension is empty, the span collapses to the all-zero CellSpan, so callers see a
    // single empty value.
    return span.empty() ? CellSpan{} : span;
}

std::optional<int> TimelineGrid::row_at(double y) const {
    return slot_at(y, row_height(), row_count());
}

std::optional<int> TimelineGrid::column_at(double x) const {
    return slot_at(x, column_width_, column_count());
}

std::optional<CellIndex> TimelineGrid::cell_at(double x, double y) const {
    const auto r = row_at(y);
    const auto c = column_at(x);
    if (!r || !c) return std::nullopt;
    return CellIndex{*r, *c};
}

// 10 columns of 50 pixels give a total of 500. With a 200-pixel view, column 8 has its middle at
// 425, so left = 325, which is clamped to 300, giving 0.6.
double centred_view_fraction(int column, int column_width, int column_count, int view_width) {
    const double total = static_cast<double>(column_width) * column_count;
    // A view as wide as the grid or wider cannot scroll, so it starts at 0.
    if (total <= 0 || view_width >= total) return 0.0;
    const double middle = (column + 0.5) * column_width;
    const double left = std::clamp(middle - view_width / 2.0, 0.0, total - view_width);
    return left / total;
}

}  // namespace merido::core
