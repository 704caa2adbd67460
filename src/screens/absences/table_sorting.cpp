// Sorting a table by a clicked heading.
#include <stdexcept>

#include "app/absence_manager.h"
#include "core/table_sort.h"
#include "screens/absences/tcl_list.h"

namespace merido {
namespace {

// The heading runs one command shared by every table of the run and passes which table, which
// column and which direction; nothing accumulates as headings are clicked.
void set_heading_action(AbsenceManager& app, const std::string& tree, const std::string& column,
                        bool descending) {
    if (app.tree_sort_command.empty()) {
        app.tree_sort_command = app.root.command(".", [&app](const tk::CallbackArgs& args) {
            if (args.size() != 3) throw std::invalid_argument("tree, column and direction");
            app.sort_treeview_column(args[0], args[1], args[2] == "1");
        });
    }
    app.root.call(
        {tree, "heading", column, "-command",
         absences::tcl_list({app.tree_sort_command, tree, column, descending ? "1" : "0"})});
}

}  // namespace

void AbsenceManager::make_columns_sortable(const std::string& tree,
                                           const std::vector<std::string>& columns) {
    for (const auto& column : columns) set_heading_action(*this, tree, column, false);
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
    set_heading_action(*this, tree, column, !descending);
}

}  // namespace merido
