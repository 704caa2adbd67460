#pragma once
// A frozen-pane grid of rows (people) against columns (time slots) as plain data: headings, name
// cells, a cell function for the body, and the geometry that maps pixels to cells.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace merido::core {

// A piece of text with its font size in points and its colour ("" is the toolkit's black).
struct TimelineText {
    std::string text;
    int size = 9;
    bool bold = false;
    std::string color;
    bool operator==(const TimelineText&) const = default;
};

enum class HeadingLayout {
    stacked_top,  // lines one below the other from the top edge, each centred across the cell
    centred,      // one block in the middle of the cell
};

struct TimelineHeading {
    std::string background;
    std::vector<TimelineText> lines;
    HeadingLayout layout = HeadingLayout::centred;
};

// The name cell of one row: "{name}\n({second_line})" on `background` in `foreground`.
struct TimelineRow {
    std::string name;
    std::string second_line;
    std::string background;
    std::string foreground;
};

// One body cell. A cell has content when it has a tooltip; only then may it carry a symbol.
struct TimelineCell {
    std::string background;
    std::optional<std::string> tooltip;
    std::optional<TimelineText> symbol;
};

// Rows [first_row, end_row) and columns [first_column, end_column).
struct CellSpan {
    int first_row = 0;
    int end_row = 0;
    int first_column = 0;
    int end_column = 0;
    bool empty() const { return first_row >= end_row || first_column >= end_column; }
    bool operator==(const CellSpan&) const = default;
};

struct CellIndex {
    int row;
    int column;
    bool operator==(const CellIndex&) const = default;
};

// The body of a row × column grid, asked for one cell at a time so that only drawn cells cost.
using TimelineCellSource = std::function<TimelineCell(int row, int column)>;

class TimelineGrid {
public:
    // Every row is ROW_HEIGHT high; every column `column_width` wide (at least 1). All sizes,
    // the heading strip and name column included, grow by `scale` for a high-density display.
    TimelineGrid(int column_width, std::vector<TimelineHeading> headings,
                 std::vector<TimelineRow> rows, TimelineCellSource cells, double scale = 1.0);

    int column_count() const { return static_cast<int>(headings_.size()); }
    int row_count() const { return static_cast<int>(rows_.size()); }
    // Sizes in screen pixels, scaled.
    int column_width() const { return column_width_; }
    int row_height() const { return row_height_; }
    int header_height() const { return header_height_; }
    int name_column_width() const { return name_column_width_; }
    // A further fixed size of the grid's drawing (a margin), scaled like the rest.
    int px(int pixels) const;
    // Logical size of the body in pixels: the scroll region of the canvases.
    int width() const { return column_count() * column_width_; }
    int height() const { return row_count() * row_height(); }

    const TimelineHeading& heading(int column) const { return headings_.at(column); }
    const TimelineRow& row(int row) const { return rows_.at(row); }
    // Throws std::out_of_range outside the grid.
    TimelineCell cell(int row, int column) const;

    // The cells that the half-open rectangle [x0, x1) × [y0, y1) of body pixels touches,
    // clipped to the grid; empty when the rectangle misses it.
    CellSpan cells_covering(double x0, double y0, double x1, double y1) const;
    // The columns [first, end) that [x0, x1) touches, and the rows that [y0, y1) touches,
    // whether or not the other dimension is empty (the header strip and the name column).
    std::pair<int, int> columns_covering(double x0, double x1) const;
    std::pair<int, int> rows_covering(double y0, double y1) const;
    // The cell under a body pixel; nullopt outside the grid.
    std::optional<CellIndex> cell_at(double x, double y) const;
    std::optional<int> row_at(double y) const;
    std::optional<int> column_at(double x) const;

private:
    double scale_;
    int column_width_;
    int row_height_;
    int header_height_;
    int name_column_width_;
    std::vector<TimelineHeading> headings_;
    std::vector<TimelineRow> rows_;
    TimelineCellSource cells_;
};

// The left view fraction that puts the middle of `column` in the middle of a view `view_width`
// pixels wide, kept within [0, 1 - view share] so the view never runs past either end.
double centred_view_fraction(int column, int column_width, int column_count, int view_width);

}  // namespace merido::core
