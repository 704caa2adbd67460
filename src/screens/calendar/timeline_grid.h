#pragma once
// The frozen-pane timeline grid: a fixed corner, a header strip that scrolls only sideways, a
// name column that scrolls only up and down, and a body in step with both. Each pane is one
// canvas that draws only the cells in view, so a thousand rows of a whole year cost no more
// than the screenful that shows. Knows nothing of absences: the caller supplies the grid model
// (core/timeline_grid.h) and the hooks.
//
// Use:
//   TimelineGridSpec setup;
//   setup.container = frame;            // emptied by the caller; the grid packs itself into it
//   setup.grid = std::make_shared<const core::TimelineGrid>(...);
//   setup.font = [&app](int size, bool bold) { return app.font(size, bold); };
//   setup.on_name_click = [](int row) { ... };   // optional: left click on a name cell
//   setup.after_build = [&tk](const TimelineGridHandles& grid) {   // optional: runs once, last
//       tk.after(100, [centre = grid.center_column] { centre(12); });
//   };
//   TimelineGridHandles grid = create_timeline_grid(tk, setup);
//
// Sizes: rows ROW_HEIGHT, heading strip HEADER_HEIGHT, name column NAME_COL_WIDTH (vocabulary.h);
// the column width comes with the model, which also scales them all for the display. Scroll regions
// are the model's logical size, so the scrollbars behave as if every cell existed. A fresh grid
// shows its top-left corner. The mouse wheel scrolls up and down (with Shift: sideways); no keys
// are bound. Tooltips of body cells are found from the pointer position; a tooltip window is a
// child of the body canvas, so it closes with the grid.
#include <functional>
#include <memory>
#include <string>

#include "core/timeline_grid.h"
#include "tk/interp.h"

namespace merido::calendar {

struct TimelineGridHandles {
    std::string frame;  // the grid's own frame, packed to fill the container
    std::string corner;
    std::string header_canvas;  // scrolls sideways with the body
    std::string name_canvas;    // scrolls up and down with the body
    std::string body_canvas;
    std::string vertical_scrollbar;
    std::string horizontal_scrollbar;
    // Scrolls header strip and body so that `column` sits in the middle of the view (as far as
    // the ends allow) and draws what comes into view. Does nothing once the grid is destroyed.
    std::function<void(int column)> center_column;
    // Draws whatever the current views of the three canvases show, if not drawn yet. The grid
    // calls it itself on every scroll, resize and view report; callers that move a canvas with
    // xview/yview directly may call it to draw before the next idle redisplay.
    std::function<void()> refresh;
};

struct TimelineGridSpec {
    std::string container;
    std::shared_ptr<const core::TimelineGrid> grid;
    // The font of a text of `size` points, bold or not (the model gives sizes and weights);
    // the toolkit's default family when empty.
    std::function<tk::Obj(int size, bool bold)> font;
    // Left click on the name cell of `row`; none when empty.
    std::function<void(int row)> on_name_click;
    std::function<void(const TimelineGridHandles&)> after_build;
};

// Builds the grid into setup.container, runs the after-build step and returns the handles.
TimelineGridHandles create_timeline_grid(tk::Interp& tk, TimelineGridSpec setup);

}  // namespace merido::calendar
