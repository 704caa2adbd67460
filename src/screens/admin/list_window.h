#pragma once
// The administration list window: a toplevel with a table (optionally keyed by a hidden id
// column), a row of buttons below it, actions on the focused row, and reloading.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tk/interp.h"

namespace merido {
class AbsenceManager;
}

namespace merido::admin {

struct ListColumn {
    std::string id{};
    std::string heading{};
    int width = 0;  // 0: the table's default width
};

struct ListWindowSpec {
    std::string title{};
    int width = 0;
    int height = 0;
    std::optional<std::string> background{};  // toolkit default when absent
    int padding = 20;
    // First column of every row, kept out of the displayed columns; none when empty.
    std::string hidden_id{};
    std::vector<ListColumn> columns{};
    int button_row_pady = 10;
};

// The values of one table row, hidden id first when there is one.
using ListRow = std::vector<std::string>;

class ListWindow {
public:
    ListWindow(AbsenceManager& app, const ListWindowSpec& setup);

    const std::string& window() const { return window_; }
    const std::string& tree() const { return tree_; }
    // False once the window (or the table in it) has been destroyed.
    bool alive() const;

    // A button in the row below the table; `side` "left" or "right". The action may hold the
    // window's owner alive: it lives as long as the button.
    std::string add_button(const std::string& text, const std::string& style,
                           std::function<void()> action, const char* side = "left");
    // A button whose action runs on the focused row and does nothing when no row has focus.
    std::string add_row_button(const std::string& text, const std::string& style,
                               std::function<void(const ListRow&)> action);

    // The focused row (the row last clicked), or nullopt.
    std::optional<ListRow> focused_row() const;
    // Replaces every row; `tags` gives each row's tag (empty: none) and may be empty itself.
    void fill(const std::vector<ListRow>& rows, const std::vector<std::string>& tags = {});

    // Opens a toplevel owned by this window (so it closes with it), titled and centred.
    std::string open_child(const std::string& title, int width, int height,
                           const std::optional<std::string>& background);

private:
    AbsenceManager& app_;
    tk::Interp& tk_;
    std::string window_;
    std::string tree_;
    std::string buttons_;
    int button_row_pady_;
};

}  // namespace merido::admin
