/*
 * Draws a core::TimelineGrid model into four Tk panes: a corner frame plus header, name and body
 * canvases, with two shared scrollbars. create_timeline_grid makes a shared Renderer. Its build
 * lays out the widgets, sets each scroll region to the model's full size, and binds scrollbars,
 * view reports, resizes, wheel, motion and clicks to closures that each hold a shared_ptr to the
 * renderer. Every scroll ends in refresh, which asks the model which columns, rows and cells cover
 * each canvas's visible area. A pane is redrawn only when that span differs from the one drawn
 * last. Colours, fonts and line heights are cached in the renderer.
 */
#include "screens/calendar/timeline_grid.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vocabulary.h"

namespace merido::calendar {
namespace {

// Backgrounds of the corner frame and its label, of the name canvas, and of the tooltip label.
constexpr const char* kCornerBackground = "#e0e4e8";
constexpr const char* kNameBackground = "#ecf0f1";
constexpr const char* kTooltipBackground = "#ffffe0";
// Wheel steps, in rows and columns per notch.
constexpr int kWheelRows = 3;
constexpr int kWheelColumns = 3;

// The part of a canvas's scroll region that its window shows, in canvas coordinates.
struct Viewport {
    // Top-left corner (x0, y0) of the visible area in canvas coordinates. x1 and y1 add the
    // window's width and height to it.
    double x0, y0, x1, y1;
};

// Has to be owned by a shared_ptr, as create_timeline_grid arranges with make_shared. build and
// bind_wheel call shared_from_this, which throws bad_weak_ptr otherwise.
class Renderer : public std::enable_shared_from_this<Renderer> {
public:
    Renderer(tk::Interp& tk, std::shared_ptr<const core::TimelineGrid> grid,
             std::function<tk::Obj(int, bool)> font)
        : tk_(tk), grid_(std::move(grid)), make_font_(std::move(font)) {}

    void build(const TimelineGridSpec& setup);
    const TimelineGridHandles& handles() const { return h_; }

    void refresh();
    void center_column(int column);

private:
    enum class Axis { x, y };
    Viewport viewport(const std::string& canvas);
    void draw_header(std::pair<int, int> columns);
    void draw_names(std::pair<int, int> rows);
    void draw_body(core::CellSpan span);
    void move_both(Axis axis, const tk::CallbackArgs& args);
    void wheel(Axis axis, int notches);
    void pointer_moved(const tk::CallbackArgs& args);
    void name_clicked(const tk::CallbackArgs& args, const std::function<void(int)>& hook);
    void show_tooltip(const std::string& text, int screen_x, int screen_y);
    void hide_tooltip();
    void bind_wheel(const std::string& canvas);

    tk::Obj color(const std::string& name);
    const tk::Obj& font(int size, bool bold);
    int linespace(int size, bool bold);
    void item(std::initializer_list<tk::Arg> args) { tk_.call_obj(args); }

    tk::Interp& tk_;
    std::shared_ptr<const core::TimelineGrid> grid_;
    std::function<tk::Obj(int, bool)> make_font_;
    // Spans last drawn per pane. They stay empty until the first draw, so the first refresh always
    // draws every pane.
    TimelineGridHandles h_;
    std::optional<std::pair<int, int>> header_drawn_, names_drawn_;
    std::optional<core::CellSpan> body_drawn_;
    std::unordered_map<std::string, tk::Obj> colors_;
    std::map<std::pair<int, bool>, tk::Obj> fonts_;
    std::map<std::pair<int, bool>, int> linespaces_;
    // An empty tooltip_ means no tooltip window exists. tooltip_label_ is the label inside that
    // window.
    std::string tooltip_, tooltip_label_;
    // The cell whose tooltip is showing. Motion within this cell changes nothing.
    std::optional<core::CellIndex> tooltip_cell_;
};

// Caches one Tcl object per colour string, so thousands of cells of the same colour reuse a single
// object.
tk::Obj Renderer::color(const std::string& name) {
    auto it = colors_.find(name);
    if (it == colors_.end()) it = colors_.emplace(name, tk::to_tcl(name)).first;
    return it->second;
}

// Returns a reference into fonts_. std::map nodes never move, so the reference stays valid while
// other entries are added.
const tk::Obj& Renderer::font(int size, bool bold) {
    const auto key = std::make_pair(size, bold);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        tk::Obj made;
        if (make_font_) {
            made = make_font_(size, bold);
        } else {
            // Without a font hook the font is the list {family size [bold]}, with the family of
            // TkDefaultFont. For example, size 9 bold gives the family, "9" and "bold".
            std::vector<std::string> font_desc{tk_.call({"font", "actual", "TkDefaultFont", "-family"}),
                                          std::to_string(size)};
            if (bold) font_desc.emplace_back("bold");
            made = tk::list_obj(font_desc);
        }
        it = fonts_.emplace(key, made).first;
    }
    return it->second;
}

// Asks Tk for the metrics only once per (size, bold) pair.
int Renderer::linespace(int size, bool bold) {
    const auto key = std::make_pair(size, bold);
    auto it = linespaces_.find(key);
    if (it == linespaces_.end())
        it = linespaces_
                 .emplace(key, tk_.call_int({"font", "metrics", font(size, bold), "-linespace"}))
                 .first;
    return it->second;
}

// canvasx 0 maps the left edge of the window to canvas coordinates, so scrolling shows up in x0
// and y0. A result that does not parse stays 0.
Viewport Renderer::viewport(const std::string& canvas) {
    auto number = [this](std::initializer_list<tk::Arg> args) {
        double value = 0;
        tk::Obj result = tk_.call_obj(args);
        Tcl_GetDoubleFromObj(nullptr, result.get(), &value);
        return value;
    };
    const double x0 = number({canvas, "canvasx", 0});
    const double y0 = number({canvas, "canvasy", 0});
    const double width = number({"winfo", "width", canvas});
    const double height = number({"winfo", "height", canvas});
    return {x0, y0, x0 + width, y0 + height};
}

// Each pane is checked on its own. A sideways scroll redraws the header and the body, but the name
// column only when its rows change. An empty optional never equals a span.
void Renderer::refresh() {
    const Viewport header = viewport(h_.header_canvas);
    const auto columns = grid_->columns_covering(header.x0, header.x1);
    if (columns != header_drawn_) draw_header(columns);

    const Viewport names = viewport(h_.name_canvas);
    const auto rows = grid_->rows_covering(names.y0, names.y1);
    if (rows != names_drawn_) draw_names(rows);

    const Viewport body = viewport(h_.body_canvas);
    const auto body_span = grid_->cells_covering(body.x0, body.y0, body.x1, body.y1);
    if (body_span != body_drawn_) draw_body(body_span);
}

// Draws the half-open column range [first, second). A cell spans x to x+w-1: with w = 30, column 2
// covers 60 to 89, so neighbouring borders never overlap.
void Renderer::draw_header(std::pair<int, int> columns) {
    const std::string& c = h_.header_canvas;
    tk_.call({c, "delete", "all"});
    header_drawn_ = columns;
    const int w = grid_->column_width();
    const int height = grid_->header_height();
    for (int col = columns.first; col < columns.second; ++col) {
        const auto& heading = grid_->heading(col);
        const int x = col * w;
        item({c, "create", "rectangle", x, 0, x + w - 1, height - 1, "-fill",
              color(heading.background), "-outline", "black", "-width", 1});
        if (heading.layout == core::HeadingLayout::centred) {
            // Every line of a centred heading is anchored at the same centre point of the cell.
            for (const auto& line : heading.lines)
                item({c, "create", "text", x + w / 2, height / 2, "-text", line.text, "-font",
                      font(line.size, line.bold), "-fill",
                      color(line.color.empty() ? "black" : line.color), "-anchor", "center"});
            continue;
        }
        // Below the cell's border and one pixel of space, as stacked labels sit.
        int top = grid_->px(2);
        for (const auto& line : heading.lines) {
            item({c, "create", "text", x + w / 2, top, "-text", line.text, "-font",
                  font(line.size, line.bold), "-fill",
                  color(line.color.empty() ? "black" : line.color), "-anchor", "n"});
            // Stacked lines move down by each font's line height, taken from linespace.
            top += linespace(line.size, line.bold);
        }
    }
}

// Each row gets three items: a fill rectangle without an outline, the text "name" above
// "(second_line)", and a border on top.
void Renderer::draw_names(std::pair<int, int> rows) {
    const std::string& c = h_.name_canvas;
    tk_.call({c, "delete", "all"});
    names_drawn_ = rows;
    const int width = grid_->name_column_width();
    const int rh = grid_->row_height();
    // Every name is set in the same bold size-9 font, looked up once per draw.
    const tk::Obj& name_font = font(9, true);
    for (int r = rows.first; r < rows.second; ++r) {
        const auto& row = grid_->row(r);
        const int y = r * rh;
        item({c, "create", "rectangle", 0, y, width - 1, y + rh - 1, "-fill",
              color(row.background), "-outline", ""});
        item({c, "create", "text", grid_->px(1 + 5), y + rh / 2, "-text",
              row.name + "\n(" + row.second_line + ")", "-font", name_font, "-fill",
              color(row.foreground), "-anchor", "w", "-justify", "center"});
        // Drawn last, so a long name ends at the cell's border as in a clipped label.
        item({c, "create", "rectangle", 0, y, width - 1, y + rh - 1, "-fill", "", "-outline",
              "black", "-width", 1});
    }
}

// Cells are copied out of the model, because cell() returns a value.
void Renderer::draw_body(core::CellSpan span) {
    const std::string& c = h_.body_canvas;
    tk_.call({c, "delete", "all"});
    body_drawn_ = span;
    // Clears tooltip_cell_ as well, so the next pointer motion looks at the cell under the pointer
    // again.
    hide_tooltip();
    const int w = grid_->column_width();
    const int rh = grid_->row_height();
    for (int r = span.first_row; r < span.end_row; ++r) {
        const int y = r * rh;
        for (int col = span.first_column; col < span.end_column; ++col) {
            const core::TimelineCell cell = grid_->cell(r, col);
            const int x = col * w;
            item({c, "create", "rectangle", x, y, x + w - 1, y + rh - 1, "-fill",
                  color(cell.background), "-outline", "black", "-width", 1});
            if (cell.symbol)
                item({c, "create", "text", x + w / 2, y + rh / 2, "-text", cell.symbol->text,
                      "-font", font(cell.symbol->size, cell.symbol->bold), "-fill",
                      color(cell.symbol->color.empty() ? "black" : cell.symbol->color),
                      "-anchor", "center"});
        }
    }
}

// Forwards the scrollbar's arguments (for example "moveto 0.3" or "scroll 1 units") to the frozen
// pane of that axis and to the body. The same command moves both, which keeps them in step.
// refresh then draws what came into view.
void Renderer::move_both(Axis axis, const tk::CallbackArgs& args) {
    const char* view = axis == Axis::x ? "xview" : "yview";
    const std::string& frozen = axis == Axis::x ? h_.header_canvas : h_.name_canvas;
    // The cast gives both pointers the type const std::string*, so the braced list can deduce a
    // single element type.
    for (const std::string* canvas : {&frozen, static_cast<const std::string*>(&h_.body_canvas)}) {
        tk::Args call{*canvas, view};
        for (const auto& a : args) call.emplace_back(a);
        tk_.call_obj(call);
    }
    refresh();
}

// Turns notches into a moveto fraction of the whole scroll region. For example, with a column
// width of 30 the step is 3 × 30 = 90. From x0 = 450 in a width of 3000, one notch right gives
// (450 + 90) / 3000 = 0.18.
void Renderer::wheel(Axis axis, int notches) {
    const Viewport body = viewport(h_.body_canvas);
    const double total = axis == Axis::x ? grid_->width() : grid_->height();
    // An empty grid has no region to scroll through, and this also avoids dividing by zero.
    if (total <= 0) return;
    const double step = axis == Axis::x ? kWheelColumns * grid_->column_width()
                                        : kWheelRows * grid_->row_height();
    const double from = axis == Axis::x ? body.x0 : body.y0;
    // Tk confines the view to the scroll region itself.
    move_both(axis, {"moveto", std::to_string((from + notches * step) / total)});
}

// args are %x and %y (window coordinates) and %X and %Y (screen coordinates). The first pair is
// turned into canvas coordinates to find the cell; the second places the tooltip.
void Renderer::pointer_moved(const tk::CallbackArgs& args) {
    const double x = std::stod(args.at(0));
    const double y = std::stod(args.at(1));
    auto number = [this](std::initializer_list<tk::Arg> a) {
        double value = 0;
        tk::Obj result = tk_.call_obj(a);
        Tcl_GetDoubleFromObj(nullptr, result.get(), &value);
        return value;
    };
    const auto at = grid_->cell_at(number({h_.body_canvas, "canvasx", x}),
                                   number({h_.body_canvas, "canvasy", y}));
    // Also returns when the pointer stays outside every cell and no tooltip is showing, since both
    // values are then empty.
    if (at == tooltip_cell_) return;
    std::optional<std::string> text;
    if (at) text = grid_->cell(at->row, at->column).tooltip;
    if (!text) {
        hide_tooltip();
        return;
    }
    tooltip_cell_ = at;
    // The tooltip sits 15 and 10 scaled pixels right of and below the pointer on screen, so it
    // does not cover the cell.
    show_tooltip(*text, std::stoi(args.at(2)) + grid_->px(15),
                 std::stoi(args.at(3)) + grid_->px(10));
}

void Renderer::show_tooltip(const std::string& text, int screen_x, int screen_y) {
    // Appended rather than "+" + ..., which g++ 12 at -O3 misreports as -Wrestrict.
    std::string geometry = "+";
    geometry += std::to_string(screen_x);
    geometry += "+";
    geometry += std::to_string(screen_y);
    if (!tooltip_.empty()) {
        // Moving from one cell to the next reuses the window instead of making a new one.
        tk_.configure(tooltip_label_, {"-text", text});
        tk_.call({"wm", "geometry", tooltip_, geometry});
        return;
    }
    // A child of the body canvas, so it is destroyed with the grid. overrideredirect removes the
    // window manager's frame and title.
    tooltip_ = tk_.create("toplevel", h_.body_canvas);
    tk_.call({"wm", "overrideredirect", tooltip_, 1});
    tk_.call({"wm", "geometry", tooltip_, geometry});
    tooltip_label_ = tk_.create("label", tooltip_,
                                {"-text", text, "-background", kTooltipBackground, "-relief",
                                 "solid", "-borderwidth", 1, "-justify", "center"});
    tk_.pack(tooltip_label_);
}

void Renderer::hide_tooltip() {
    tooltip_cell_.reset();
    if (tooltip_.empty()) return;
    // The window may already be gone together with the grid, so its existence is checked before
    // destroying it.
    if (tk_.exists(tooltip_)) tk_.destroy(tooltip_);
    tooltip_.clear();
    tooltip_label_.clear();
}

// Turns %y into a canvas y. row_at is empty below the last row, so a click there calls no hook.
void Renderer::name_clicked(const tk::CallbackArgs& args, const std::function<void(int)>& hook) {
    double y = 0;
    tk::Obj result = tk_.call_obj({h_.name_canvas, "canvasy", std::stod(args.at(0))});
    Tcl_GetDoubleFromObj(nullptr, result.get(), &y);
    if (const auto row = grid_->row_at(y)) hook(*row);
}

// On X11 each press of Button-4 or Button-5 is one notch. <MouseWheel> gives a delta in %D, of
// which only the sign counts: a positive delta scrolls one notch up or left, however large it is.
void Renderer::bind_wheel(const std::string& canvas) {
    auto on = [this, canvas, self = shared_from_this()](std::string_view sequence, Axis axis,
                                                       int notches) {
        tk_.bind(canvas, sequence,
                 [self, axis, notches](const tk::CallbackArgs&) { self->wheel(axis, notches); });
    };
    on("<Button-4>", Axis::y, -1);
    on("<Button-5>", Axis::y, 1);
    on("<Shift-Button-4>", Axis::x, -1);
    on("<Shift-Button-5>", Axis::x, 1);
    auto self = shared_from_this();
    for (auto [sequence, axis] : {std::pair{"<MouseWheel>", Axis::y},
                                  std::pair{"<Shift-MouseWheel>", Axis::x}}) {
        tk_.bind(
            canvas, sequence,
            [self, axis](const tk::CallbackArgs& args) {
                const int delta = std::stoi(args.at(0));
                if (delta != 0) self->wheel(axis, delta > 0 ? -1 : 1);
            },
            {"%D"});
    }
}

// Passes the body window's width in pixels and the grid's column sizes to centred_view_fraction.
// The resulting fraction is applied to the header and the body together.
void Renderer::center_column(int column) {
    const double width = tk_.call_int({"winfo", "width", h_.body_canvas});
    const double fraction = core::centred_view_fraction(column, grid_->column_width(),
                                                        grid_->column_count(),
                                                        static_cast<int>(width));
    move_both(Axis::x, {"moveto", std::to_string(fraction)});
}

void Renderer::build(const TimelineGridSpec& setup) {
    // The grid's own frame carries the row and column settings, so they leave with the grid
    // instead of staying on a container that another view may fill next.
    h_.frame = tk_.create("frame", setup.container, {"-background", "white"});
    tk_.pack(h_.frame, {"-fill", "both", "-expand", 1});
    const std::string& container = h_.frame;
    tk_.call(
        {"grid", "rowconfigure", container, 0, "-minsize", grid_->header_height(), "-weight", 0});
    tk_.call({"grid", "rowconfigure", container, 1, "-weight", 1});
    tk_.call({"grid", "columnconfigure", container, 0, "-minsize", grid_->name_column_width(),
              "-weight", 0});
    tk_.call({"grid", "columnconfigure", container, 1, "-weight", 1});

    // Row 0 holds the header, row 1 the body, row 2 the horizontal scrollbar. Column 0 holds the
    // names, column 1 the body, column 2 the vertical scrollbar. Only row 1 and column 1 have
    // weight, so extra space goes to the body.
    h_.vertical_scrollbar = tk_.create("ttk::scrollbar", container, {"-orient", "vertical"});
    tk_.grid(h_.vertical_scrollbar,
             {"-row", 0, "-column", 2, "-rowspan", 2, "-sticky", "ns"});
    h_.horizontal_scrollbar =
        tk_.create("ttk::scrollbar", container, {"-orient", "horizontal"});
    tk_.grid(h_.horizontal_scrollbar, {"-row", 2, "-column", 1, "-sticky", "ew"});

    h_.corner = tk_.create("frame", container,
                           {"-width", grid_->name_column_width(), "-height", grid_->header_height(),
                            "-background", kCornerBackground});
    // Stops the corner from shrinking to its label, so it keeps the size of the header and the
    // name column.
    tk_.call({"pack", "propagate", h_.corner, 0});
    tk_.grid(h_.corner, {"-row", 0, "-column", 0, "-sticky", "nw"});
    const auto corner_label =
        tk_.create("label", h_.corner,
                   {"-text", "Mitarbeiter", "-font", font(10, true), "-background",
                    kCornerBackground, "-anchor", "center"});
    tk_.pack(corner_label, {"-fill", "both", "-expand", 1});

    h_.header_canvas = tk_.create(
        "canvas", container,
        {"-height", grid_->header_height(), "-background", "white", "-highlightthickness", 0});
    tk_.grid(h_.header_canvas, {"-row", 0, "-column", 1, "-sticky", "new"});
    h_.name_canvas = tk_.create("canvas", container,
                                {"-width", grid_->name_column_width(), "-background",
                                 kNameBackground, "-highlightthickness", 0});
    tk_.grid(h_.name_canvas, {"-row", 1, "-column", 0, "-sticky", "ns"});
    h_.body_canvas = tk_.create("canvas", container,
                                {"-background", "white", "-highlightthickness", 0});
    tk_.grid(h_.body_canvas, {"-row", 1, "-column", 1, "-sticky", "nsew"});

    const std::string width = std::to_string(grid_->width());
    const std::string height = std::to_string(grid_->height());
    const std::string name_width = std::to_string(grid_->name_column_width());
    const std::string header_height = std::to_string(grid_->header_height());
    // The header shares the body's width and the name column shares its height. A moveto fraction
    // therefore lines up the frozen pane with the body on that axis.
    tk_.configure(h_.header_canvas,
                  {"-scrollregion", tk::list_obj({"0", "0", width, header_height})});
    tk_.configure(h_.name_canvas, {"-scrollregion", tk::list_obj({"0", "0", name_width, height})});
    tk_.configure(h_.body_canvas, {"-scrollregion", tk::list_obj({"0", "0", width, height})});

    auto self = shared_from_this();
    tk_.configure(h_.vertical_scrollbar,
                  {"-command", tk_.command(h_.vertical_scrollbar, [self](const tk::CallbackArgs& a) {
                       self->move_both(Axis::y, a);
                   })});
    tk_.configure(h_.horizontal_scrollbar,
                  {"-command",
                   tk_.command(h_.horizontal_scrollbar,
                               [self](const tk::CallbackArgs& a) { self->move_both(Axis::x, a); })});
    // Every view report also draws what came into view, however the view was moved.
    auto reporter = [this, self](const std::string& canvas, const std::string& scrollbar) {
        return tk_.command(canvas, [self, scrollbar](const tk::CallbackArgs& a) {
            tk::Args call{scrollbar, "set"};
            for (const auto& v : a) call.emplace_back(v);
            self->tk_.call_obj(call);
            self->refresh();
        });
    };
    tk_.configure(h_.body_canvas,
                  {"-xscrollcommand", reporter(h_.body_canvas, h_.horizontal_scrollbar),
                   "-yscrollcommand", reporter(h_.body_canvas, h_.vertical_scrollbar)});
    tk_.configure(h_.header_canvas,
                  {"-xscrollcommand", reporter(h_.header_canvas, h_.horizontal_scrollbar)});
    tk_.configure(h_.name_canvas,
                  {"-yscrollcommand", reporter(h_.name_canvas, h_.vertical_scrollbar)});

    // <Configure> redraws after a resize, including the first time the canvas is mapped with its
    // real size.
    for (const auto* canvas : {&h_.header_canvas, &h_.name_canvas, &h_.body_canvas}) {
        tk_.bind(*canvas, "<Configure>", [self](const tk::CallbackArgs&) { self->refresh(); });
        bind_wheel(*canvas);
    }
    tk_.bind(
        h_.body_canvas, "<Motion>",
        [self](const tk::CallbackArgs& a) { self->pointer_moved(a); }, {"%x", "%y", "%X", "%Y"});
    tk_.bind(h_.body_canvas, "<Leave>", [self](const tk::CallbackArgs&) { self->hide_tooltip(); });
    // Without a hook no click binding is made.
    if (setup.on_name_click) {
        tk_.bind(
            h_.name_canvas, "<Button-1>",
            [self, hook = setup.on_name_click](const tk::CallbackArgs& a) {
                self->name_clicked(a, hook);
            },
            {"%y"});
    }

    // The handles hold only weak pointers, so a caller that keeps them does not keep the renderer
    // alive. The exists check turns a call after the canvas is destroyed into a no-op.
    std::weak_ptr<Renderer> weak = self;
    h_.center_column = [weak](int column) {
        if (auto r = weak.lock(); r && r->tk_.exists(r->h_.body_canvas)) r->center_column(column);
    };
    h_.refresh = [weak] {
        if (auto r = weak.lock(); r && r->tk_.exists(r->h_.body_canvas)) r->refresh();
    };
    // Draws the first view, the top-left corner, before the caller gets the handles.
    refresh();
}

}  // namespace

// after_build runs after the first refresh and gets the same handles that are then returned.
TimelineGridHandles create_timeline_grid(tk::Interp& tk, TimelineGridSpec setup) {
    auto renderer = std::make_shared<Renderer>(tk, setup.grid, setup.font);
    renderer->build(setup);
    TimelineGridHandles handles = renderer->handles();
    if (setup.after_build) setup.after_build(handles);
    return handles;
}

}  // namespace merido::calendar
