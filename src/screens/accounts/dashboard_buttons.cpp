/*
 * Builds dashboard buttons from plain descriptions, each with a text, an optional style and an
 * action. add_button_group wraps one column of them in a labelled frame.
 */
#include "screens/accounts/dashboard_buttons.h"

namespace merido::accounts {

void add_button_column(tk::Interp& interp, const std::string& parent,
                       const std::vector<DashboardButton>& buttons, int width, int gap) {
    for (const auto& button : buttons) {
        // The command is registered under the parent's path, so every button's callback dies with
        // the parent.
        tk::Args args{"ttk::button", interp.child_path(parent),
                      "-text",       button.text,
                      "-width",      width,
                      "-command",    interp.command(parent, button.action)};
        // The -style option is passed only when a style is given, so the theme default applies
        // otherwise.
        if (!button.style.empty()) {
            args.emplace_back("-style");
            args.emplace_back(button.style);
        }
        const std::string path = interp.call(args);
        // Half the gap on each side gives `gap` pixels between neighbours.
        interp.pack(path, {"-pady", gap / 2});
    }
}

std::string add_button_group(tk::Interp& interp, const std::string& parent,
                             const std::string& title, const std::vector<DashboardButton>& buttons,
                             int padding, int gap) {
    auto group = interp.create("ttk::labelframe", parent, {"-text", title, "-padding", padding});
    // Every group's buttons are 30 characters wide.
    add_button_column(interp, group, buttons, 30, gap);
    return group;
}

}  // namespace merido::accounts
