/*
 * Tests TimelineGrid, which lays rows of people and columns of headings over a pixel area and
 * tells which cell or span of cells lies under a point or rectangle. Sizes come from the given
 * column width, a row height of 45 and a display scale. Spans are half-open and clipped to the
 * grid, and each cell is made by a callback taking its row and column. centred_view_fraction picks
 * a scroll position that brings a column to the middle.
 */
#include "core/timeline_grid.h"

#include <gtest/gtest.h>

namespace merido::core {
namespace {

// 10 columns of 25 pixels, 4 rows of 45: 250 × 180 pixels.
TimelineGrid small_grid(int rows = 4, int columns = 10) {
    std::vector<TimelineHeading> headings(static_cast<std::size_t>(columns));
    std::vector<TimelineRow> people(static_cast<std::size_t>(rows));
    return TimelineGrid(25, headings, people, [](int r, int c) {
        TimelineCell cell;
        // Backgrounds alternate with the parity of row plus column; only column 3 gets a tooltip,
        // and the symbol test relies on that.
        cell.background = (r + c) % 2 ? "#ccc" : "white";
        if (c == 3) cell.tooltip = "r" + std::to_string(r);
        cell.symbol = TimelineText{"x", 12, false, "white"};
        return cell;
    });
}

TEST(TimelineGrid, LogicalSizeIsColumnsTimesWidthAndRowsTimesRowHeight) {
    const auto grid = small_grid();
    EXPECT_EQ(grid.width(), 250);
    EXPECT_EQ(grid.height(), 180);
    EXPECT_EQ(grid.row_height(), 45);
    EXPECT_EQ(small_grid(0, 366).width(), 366 * 25);
    EXPECT_EQ(small_grid(0, 366).height(), 0);
}

TEST(TimelineGrid, EverySizeGrowsWithTheDisplayScale) {
    struct Case {
        double scale;
        int column, row, header, names;
    };
    // At 1.25 the 25-pixel column becomes 31.25 and rounds to 31, while the 250-pixel name column
    // becomes 312.5 and rounds up to 313.
    const Case cases[] = {
        {1.0, 25, 45, 45, 250},
        {1.25, 31, 56, 56, 313},  // rounded to whole pixels
        {2.0, 50, 90, 90, 500},
        {0.0, 25, 45, 45, 250},  // no scale known: the exact sizes
    };
    for (const auto& c : cases) {
        const TimelineGrid grid(25, std::vector<TimelineHeading>(10), std::vector<TimelineRow>(4),
                                {}, c.scale);
        EXPECT_EQ(grid.column_width(), c.column) << c.scale;
        EXPECT_EQ(grid.row_height(), c.row) << c.scale;
        EXPECT_EQ(grid.header_height(), c.header) << c.scale;
        EXPECT_EQ(grid.name_column_width(), c.names) << c.scale;
        // The total width multiplies the rounded column width, so at 1.25 it is 10 × 31 = 310, not
        // 312.5.
        EXPECT_EQ(grid.width(), 10 * c.column) << c.scale;
        EXPECT_EQ(grid.height(), 4 * c.row) << c.scale;
        // Pixels map to cells at the grown sizes: the middle of cell (2, 3).
        EXPECT_EQ(grid.cell_at(3.5 * c.column, 2.5 * c.row), (CellIndex{2, 3})) << c.scale;
    }
}

TEST(TimelineGrid, CellsCoveringARectangleAreClippedToTheGrid) {
    struct Case {
        double x0, y0, x1, y1;
        CellSpan expected;
    };
    // A span holds first row, end row, first column and end column, with both ends exclusive. The
    // pixel from 100 to 101 across and 90 to 91 down starts at column 100/25 = 4 and row 90/45 =
    // 2, so it gives {2, 3, 4, 5}.
    const Case cases[] = {
        {0, 0, 250, 180, {0, 4, 0, 10}},        // the whole grid
        {0, 0, 1000, 1000, {0, 4, 0, 10}},      // a window larger than the grid
        {-40, -40, 30, 50, {0, 2, 0, 2}},       // hanging over the top-left corner
        {24.5, 44.5, 25.5, 45.5, {0, 2, 0, 2}}, // one pixel across a corner of four cells
        {25, 45, 50, 90, {1, 2, 1, 2}},         // exactly one cell: the far edges are outside
        {100, 90, 101, 91, {2, 3, 4, 5}},
        {250, 0, 300, 180, {}},                 // right of the last column
        {0, 180, 250, 200, {}},                 // below the last row
        {10, 10, 10, 50, {}},                   // no width
        {10, 50, 5, 60, {}},                    // turned around
    };
    const auto grid = small_grid();
    for (const auto& c : cases) {
        EXPECT_EQ(grid.cells_covering(c.x0, c.y0, c.x1, c.y1), c.expected)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(TimelineGrid, HeaderColumnsAndNameRowsAreFoundWithoutTheOtherDimension) {
    const auto no_rows = small_grid(0, 10);
    EXPECT_TRUE(no_rows.cells_covering(0, 0, 250, 180).empty());
    // Columns are found with no rows at all: 30 to 120 starts in column 1 (30/25 = 1.2) and ends
    // before column 5 (120/25 = 4.8).
    EXPECT_EQ(no_rows.columns_covering(30, 120), std::make_pair(1, 5));
    EXPECT_EQ(no_rows.rows_covering(0, 180), std::make_pair(0, 0));
    const auto no_columns = small_grid(4, 0);
    EXPECT_EQ(no_columns.rows_covering(50, 100), std::make_pair(1, 3));
    EXPECT_EQ(no_columns.columns_covering(0, 100), std::make_pair(0, 0));
}

TEST(TimelineGrid, CellUnderAPixel) {
    struct Case {
        double x, y;
        std::optional<CellIndex> expected;
    };
    // The left and top edges belong to a cell; the grid's right and bottom edges (250, 180) and
    // any negative coordinate fall outside.
    const Case cases[] = {
        {0, 0, CellIndex{0, 0}},      {24.9, 44.9, CellIndex{0, 0}}, {25, 45, CellIndex{1, 1}},
        {249, 179, CellIndex{3, 9}},  {250, 0, std::nullopt},        {0, 180, std::nullopt},
        {-0.5, 10, std::nullopt},     {10, -1, std::nullopt},
    };
    const auto grid = small_grid();
    for (const auto& c : cases) EXPECT_EQ(grid.cell_at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(TimelineGrid, ASymbolShowsOnlyInACellWithContent) {
    const auto grid = small_grid();
    // The callback gave every cell a symbol, but only the tooltip-bearing column 3 is expected to
    // keep it.
    EXPECT_FALSE(grid.cell(0, 0).symbol);
    EXPECT_EQ(grid.cell(2, 3).tooltip, "r2");
    ASSERT_TRUE(grid.cell(2, 3).symbol);
    EXPECT_EQ(grid.cell(2, 3).symbol->text, "x");
    // Rows run 0 to 3, so row 4 and a negative column throw std::out_of_range.
    EXPECT_THROW(grid.cell(4, 0), std::out_of_range);
    EXPECT_THROW(grid.cell(0, -1), std::out_of_range);
}

TEST(CentredViewFraction, PutsTheColumnInTheMiddleWithinTheEnds) {
    struct Case {
        int column, width, count, view;
        double expected;
    };
    // The result is the view's left edge as a fraction of all columns. Column 26 of 55 pixels has
    // its middle at 26.5 × 55 = 1457.5, and half of the 1000-pixel view moves the edge to 957.5.
    // That gives 957.5 / 2915, which lies between 0 and the right end (2915 − 1000) / 2915.
    const Case cases[] = {
        {0, 55, 53, 1000, 0.0},                           // first week: left end
        {26, 55, 53, 1000, (26.5 * 55 - 500) / (53.0 * 55)},
        {52, 55, 53, 1000, (53.0 * 55 - 1000) / (53.0 * 55)},  // last week: right end
        {10, 55, 10, 1000, 0.0},                          // everything fits
        {3, 25, 0, 500, 0.0},                             // no columns
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(centred_view_fraction(c.column, c.width, c.count, c.view), c.expected)
            << c.column;
    }
}

}  // namespace
}  // namespace merido::core
