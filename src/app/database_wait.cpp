#include "app/database_wait.h"

#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

namespace merido {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Most statements answer within a few milliseconds: only a slow one makes the window busy.
constexpr milliseconds kGrace{100};
// How long one poll may keep Tk from repainting.
constexpr milliseconds kSlice{20};

bool readable_within(int socket, Clock::time_point until) {
    const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    pollfd fd{socket, POLLIN, 0};
    return ::poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 0))) > 0;
}

std::string busy_window_of(const std::string& top_level) {
    return top_level == "." ? "._Busy" : top_level + "._Busy";
}

// Holds every mapped top-level window busy and keeps the keyboard on the busy window, so
// neither a click nor a key reaches a widget until the answer is there.
class BusyWindows {
public:
    explicit BusyWindows(tk::Interp& root) : root_(root) {
        std::vector<std::string> candidates{"."};
        for (const std::string& child : root_.children(".")) candidates.push_back(child);
        for (const std::string& window : candidates) {
            try {
                if (root_.call({"winfo", "toplevel", window}) != window) continue;
                root_.call({"tk", "busy", "hold", window});
                held_.push_back(window);
            } catch (const tk::TclError&) {
                // A window that went away meanwhile needs no holding.
            }
        }
        try {
            focus_ = root_.call({"focus"});
            if (!focus_.empty()) {
                const std::string busy = busy_window_of(root_.call({"winfo", "toplevel", focus_}));
                if (root_.exists(busy)) root_.call({"focus", busy});
            }
        } catch (const tk::TclError&) {
            focus_.clear();
        }
    }
    ~BusyWindows() {
        for (const std::string& window : held_) {
            try {
                if (root_.exists(window)) root_.call({"tk", "busy", "forget", window});
            } catch (const tk::TclError&) {
            }
        }
        try {
            if (!focus_.empty() && root_.exists(focus_)) root_.call({"focus", focus_});
        } catch (const tk::TclError&) {
        }
    }
    BusyWindows(const BusyWindows&) = delete;
    BusyWindows& operator=(const BusyWindows&) = delete;

private:
    tk::Interp& root_;
    std::vector<std::string> held_;
    std::string focus_;
};

}  // namespace

bool wait_for_database(tk::Interp& root, int socket, Clock::time_point deadline) {
    if (readable_within(socket, std::min(deadline, Clock::now() + kGrace))) return true;
    if (Clock::now() >= deadline) return false;
    const BusyWindows busy(root);
    for (;;) {
        // Window and idle events only: redrawing happens at idle time, and a timer (the
        // calendar refresh) must not start a statement while this one runs.
        while (Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0) {
        }
        if (readable_within(socket, std::min(deadline, Clock::now() + kSlice))) return true;
        if (Clock::now() >= deadline) return false;
    }
}

}  // namespace merido
