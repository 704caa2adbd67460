// Sorting a table by a clicked heading.
#include <stdexcept>

#include "app/absence_manager.h"
#include "core/table_sort.h"

namespace merido {
namespace {

// A heading's action: the table's own sort command, the column and "1" for descending.
void set_heading_action(tk::Interp& tk, const std::string& tree, const std::string& command,
                        const std::string& column, bool descending) {
    tk.call({tree, "heading", column, "-command",
             tk::list_obj({command, column, descending ? "1" : "0"})});
}

// The table's sort command. Owned by the table, so it goes when the screen is cleared; the
// headings pass only the column and the direction, so clicking them creates nothing new.
std::string create_sort_command(AbsenceManager& app, const std::string& tree) {
    return app.root.command(tree, [&app, tree](const tk::CallbackArgs& args) {
        if (args.size() != 2) throw std::invalid_argument("column and direction");
        app.sort_treeview_column(tree, args[0], args[1] == "1");
    });
}

}  // namespace

void AbsenceManager::make_columns_sortable(const std::string& tree,
                                           const std::vector<std::string>& columns) {
    const auto command = create_sort_command(*this, tree);
    for (const auto& column : columns) set_heading_action(root, tree, command, column, false);
}

void AbsenceManager::sort_treeview_column(const std::string& tree, const std::string& column,
                                          bool descending) {
    const auto items = root.call_list({tree, "children", ""});
    std::vector<core::SortCell> cells;
    cells.reserve(items.size());
    for (const auto& item : items) cells.push_back({root.call({tree, "set", item, column}), item});
    const auto order = core::column_sort_order(cells, descending);
    for (std::size_t position = 0; position < order.size(); ++position) {
        root.call({tree, "move", items[order[position]], "", static_cast<int>(position)});
    }
    // The direction lives in the heading's action; a heading that was never made sortable gets
    // the table's command now.
    const auto action = root.call_list({tree, "heading", column, "-command"});
    const auto command = action.size() == 3 ? action[0] : create_sort_command(*this, tree);
    set_heading_action(root, tree, command, column, !descending);
}

}  // namespace merido
