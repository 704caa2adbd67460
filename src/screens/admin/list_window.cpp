/*
 * Builds the generic admin list window from a ListWindowSpec: a toplevel holding a Treeview, with
 * a button frame below it. Owners call fill to replace the rows, add_button and add_row_button to
 * attach actions, and focused_row to read the row an action applies to. alive lets owners skip
 * reloads once the window is gone.
 */
#include "screens/admin/list_window.h"

#include "app/absence_manager.h"

namespace merido::admin {

namespace {

// Returns the column ids in spec order, with the hidden id in front when it is requested and set.
// For hidden "id" and columns "real" and "role", this gives id, real, role, or real, role without
// the hidden id.
std::vector<std::string> column_ids(const ListWindowSpec& setup, bool with_hidden) {
    std::vector<std::string> ids;
    if (with_hidden && !setup.hidden_id.empty()) ids.push_back(setup.hidden_id);
    for (const auto& column : setup.columns) ids.push_back(column.id);
    return ids;
}

}  // namespace

ListWindow::ListWindow(AbsenceManager& app, const ListWindowSpec& setup)
    : app_(app), tk_(app.root), button_row_pady_(setup.button_row_pady) {
    window_ = setup.background ? tk_.create("toplevel", ".", {"-background", *setup.background})
                              : tk_.create("toplevel", ".");
    tk_.call({"wm", "title", window_, setup.title});
    app_.center_window(window_, setup.width, setup.height);

    const auto frame = tk_.create("ttk::frame", window_, {"-padding", app_.px(setup.padding)});
    tk_.pack(frame, {"-fill", "both", "-expand", 1});
    // Shows headings only, so the Treeview's tree column stays out of sight. Browse mode allows
    // one selected row at a time.
    tree_ = tk_.create("ttk::treeview", frame,
                       {"-columns", tk::list_obj(column_ids(setup, true)), "-show", "headings",
                        "-selectmode", "browse"});
    if (!setup.hidden_id.empty()) {
        tk_.call({tree_, "column", setup.hidden_id, "-width", 0, "-stretch", 0});
        // A zero-width column still shows a pixel of its text; left out of the displayed
        // columns it is truly hidden while every row keeps its id.
        tk_.configure(tree_, {"-displaycolumns", tk::list_obj(column_ids(setup, false))});
    }
    for (const auto& column : setup.columns) {
        tk_.call({tree_, "heading", column.id, "-text", column.heading});
        // A width of zero keeps Tk's default; any other width is scaled through px.
        if (column.width > 0)
            tk_.call({tree_, "column", column.id, "-width", app_.px(column.width)});
    }
    // The button row is packed first from the bottom, so a small window shrinks the table
    // rather than hiding the buttons.
    buttons_ = tk_.create("ttk::frame", frame);
    tk_.pack(buttons_, {"-side", "bottom", "-pady", app_.px(button_row_pady_)});
    tk_.pack(tree_, {"-side", "top", "-fill", "both", "-expand", 1});
}

bool ListWindow::alive() const { return tk_.exists(tree_); }

std::string ListWindow::add_button(const std::string& text, const std::string& style,
                                   std::function<void()> action, const char* side) {
    const auto button = tk_.create("ttk::button", buttons_, {"-text", text, "-style", style});
    tk_.configure(button, {"-command", tk_.command(button, std::move(action))});
    tk_.pack(button, {"-side", side, "-padx", app_.px(5)});
    return button;
}

std::string ListWindow::add_row_button(const std::string& text, const std::string& style,
                                       std::function<void(const ListRow&)> action) {
    // The row is read when the button is pressed, not when the button is added.
    return add_button(text, style, [this, action = std::move(action)] {
        if (const auto row = focused_row()) action(*row);
    });
}

std::optional<ListRow> ListWindow::focused_row() const {
    if (!alive()) return std::nullopt;
    const auto item = tk_.call({tree_, "focus"});
    // The exists check drops a focus id that no longer names a row, so actions never receive a
    // stale row.
    if (item.empty() || !tk_.call_int({tree_, "exists", item})) return std::nullopt;
    // The values include the hidden id first when the spec has one.
    return tk_.call_list({tree_, "item", item, "-values"});
}

void ListWindow::fill(const std::vector<ListRow>& rows, const std::vector<std::string>& tags) {
    // Removes all current rows in one delete call, passing it the list of children.
    tk_.call({tree_, "delete", tk_.call_obj({tree_, "children", ""})});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows beyond the end of the tags vector, or with an empty tag, are inserted without tags.
        const std::string tag = i < tags.size() ? tags[i] : std::string();
        tk_.call({tree_, "insert", "", "end", "-values", tk::list_obj(rows[i]), "-tags",
                  tag.empty() ? tk::list_obj({}) : tk::list_obj({tag})});
    }
}

std::string ListWindow::open_child(const std::string& title, int width, int height,
                                   const std::optional<std::string>& background) {
    const auto child = background ? tk_.create("toplevel", window_, {"-background", *background})
                                  : tk_.create("toplevel", window_);
    tk_.call({"wm", "title", child, title});
    app_.center_window(child, width, height);
    return child;
}

}  // namespace merido::admin
