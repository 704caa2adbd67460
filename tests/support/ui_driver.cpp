/*
 * Answers questions about the live Tk widget tree and drives input, all by sending Tcl commands
 * through the wrapped interpreter. widgets walks the children recursively. find_all filters that
 * walk by winfo class, and find and get then pick the first match by -text, so every lookup
 * rescans the whole subtree below root. Typing, invoking and key presses go through each widget's
 * own Tcl commands, and key then runs update so that the queued event has been handled when it
 * returns.
 */
#include "support/ui_driver.h"

#include <gtest/gtest.h>

namespace merido::test {

// Pre-order walk: each child comes right before its own descendants, then its next sibling
// follows; root itself is not in the result.
std::vector<std::string> UiDriver::widgets(const std::string& root) {
    std::vector<std::string> result;
    for (const auto& child : tk_.children(root)) {
        result.push_back(child);
        auto below = widgets(child);
        result.insert(result.end(), below.begin(), below.end());
    }
    return result;
}

std::string UiDriver::widget_class(const std::string& path) {
    return tk_.call({"winfo", "class", path});
}

std::string UiDriver::text(const std::string& path) {
    // A widget without a -text option makes cget raise TclError, which reads as "", so find(cls,
    // "") can match such a widget.
    try {
        return tk_.cget(path, "-text");
    } catch (const tk::TclError&) {
        return {};
    }
}

std::vector<std::string> UiDriver::find_all(const std::string& cls, const std::string& root) {
    std::vector<std::string> result;
    for (const auto& w : widgets(root))
        if (widget_class(w) == cls) result.push_back(w);
    return result;
}

std::optional<std::string> UiDriver::find(const std::string& cls, const std::string& wanted,
                                          const std::string& root) {
    for (const auto& w : find_all(cls, root))
        if (text(w) == wanted) return w;
    return std::nullopt;
}

std::string UiDriver::get(const std::string& cls, const std::string& wanted,
                          const std::string& root) {
    auto found = find(cls, wanted, root);
    // EXPECT_TRUE records the failure with a readable message; the throw then ends the caller,
    // since there is no path to return.
    EXPECT_TRUE(found.has_value()) << "no " << cls << " with text '" << wanted << "'";
    if (!found) throw std::runtime_error("widget not found: " + wanted);
    return *found;
}

std::vector<std::string> UiDriver::texts(const std::string& cls, const std::string& root) {
    std::vector<std::string> result;
    for (const auto& w : find_all(cls, root)) result.push_back(text(w));
    return result;
}

void UiDriver::type(const std::string& entry, const std::string& value) {
    // Clearing from index 0 to "end" first makes the value replace the old text rather than be
    // inserted before it.
    tk_.call({entry, "delete", 0, "end"});
    tk_.call({entry, "insert", 0, value});
}

std::string UiDriver::entry_value(const std::string& entry) { return tk_.call({entry, "get"}); }

void UiDriver::invoke(const std::string& button) { tk_.call({button, "invoke"}); }

void UiDriver::key(const std::string& widget, const std::string& sequence) {
    tk_.call({"focus", "-force", widget});
    // The key event goes to the focused widget, so focus is forced first; "-when tail" queues the
    // event, and pump then processes it.
    tk_.call({"event", "generate", widget, sequence, "-when", "tail"});
    pump();
}

void UiDriver::pump() { tk_.update(); }

std::vector<std::vector<std::string>> UiDriver::table_rows(const std::string& tree) {
    std::vector<std::vector<std::string>> rows;
    // Children of "" are only the top-level items, so nested items are not listed; each row is the
    // item's full -values list, hidden columns included.
    for (const auto& item : tk_.call_list({tree, "children", ""})) {
        rows.push_back(tk_.call_list({tree, "item", item, "-values"}));
    }
    return rows;
}

std::vector<std::string> UiDriver::toplevels() {
    std::vector<std::string> result;
    for (const auto& w : widgets("."))
        if (tk_.call({"winfo", "toplevel", w}) == w) result.push_back(w);
    return result;
}

}  // namespace merido::test
