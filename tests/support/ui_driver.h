#pragma once
// Drives the real Tk widgets in tests: find by class and text, type, invoke, read tables.
#include <optional>
#include <string>
#include <vector>

#include "tk/interp.h"

namespace merido::test {

class UiDriver {
public:
    explicit UiDriver(tk::Interp& interp) : tk_(interp) {}

    // Every widget below `root`, depth first, in creation order.
    std::vector<std::string> widgets(const std::string& root = ".");
    std::string widget_class(const std::string& path);
    // The -text of a widget, or "" when it has none.
    std::string text(const std::string& path);
    // Widgets of `widget_class` (e.g. "TButton", "TLabel", "TEntry") below `root`.
    std::vector<std::string> find_all(const std::string& widget_class,
                                      const std::string& root = ".");
    // The first widget of the class whose text equals `text`; nullopt when there is none.
    std::optional<std::string> find(const std::string& widget_class, const std::string& text,
                                    const std::string& root = ".");
    // Like find, but fails the test when there is none.
    std::string get(const std::string& widget_class, const std::string& text,
                    const std::string& root = ".");
    std::vector<std::string> texts(const std::string& widget_class, const std::string& root = ".");

    void type(const std::string& entry, const std::string& value);
    std::string entry_value(const std::string& entry);
    void invoke(const std::string& button);
    // Sends a key press (e.g. "<Return>") to a widget through the event queue.
    void key(const std::string& widget, const std::string& sequence);
    void pump();
    // Rows of a Treeview, each the list of its values.
    std::vector<std::vector<std::string>> table_rows(const std::string& tree);
    // Top-level windows other than the main window.
    std::vector<std::string> toplevels();

private:
    tk::Interp& tk_;
};

}  // namespace merido::test
