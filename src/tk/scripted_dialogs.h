/*
 * Each dialog call appends a Shown entry in call order, and each asking call answers by popping
 * the front of its own queue. When a test has queued nothing, it returns false or an empty
 * optional. Tests fill the queues first, run the code, and then check shown or last().
 */
#pragma once
// Dialogs for tests: record what was shown and answer from queues instead of waiting for a user.
#include <deque>
#include <string>
#include <vector>

#include "tk/dialogs.h"

namespace merido::tk {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        std::string kind;  // "error", "info", "warning", "yesno", "string", "color"
        std::string title;
        std::string text;
    };

    std::vector<Shown> shown;
    std::deque<bool> yes_no_answers;
    std::deque<std::optional<std::string>> string_answers;
    std::deque<std::optional<std::string>> color_answers;

    void show_error(const std::string& title, const std::string& text) override {
        shown.push_back({"error", title, text});
    }
    void show_info(const std::string& title, const std::string& text) override {
        shown.push_back({"info", title, text});
    }
    void show_warning(const std::string& title, const std::string& text) override {
        shown.push_back({"warning", title, text});
    }
    bool ask_yes_no(const std::string& title, const std::string& text) override {
        shown.push_back({"yesno", title, text});
        return take(yes_no_answers, false);
    }
    std::optional<std::string> ask_string(const std::string& title, const std::string& prompt,
                                          const std::string&) override {
        shown.push_back({"string", title, prompt});
        // The default value is ignored and only the prompt is recorded as text; an empty optional
        // queued here comes back exactly like an exhausted queue.
        return take(string_answers, std::optional<std::string>{});
    }
    std::optional<std::string> choose_color(const std::string&, const std::string& title) override {
        shown.push_back({"color", title, ""});
        return take(color_answers, std::optional<std::string>{});
    }

    // The pointer refers into shown, so the next recorded dialog or clear() may leave it dangling.
    const Shown* last() const { return shown.empty() ? nullptr : &shown.back(); }
    // Queued answers are kept.
    void clear() { shown.clear(); }

private:
    template <typename T>
    static T take(std::deque<T>& queue, T fallback) {
        if (queue.empty()) return fallback;
        T value = std::move(queue.front());
        queue.pop_front();
        return value;
    }
};

}  // namespace merido::tk
