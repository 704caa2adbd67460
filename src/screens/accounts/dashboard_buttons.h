#pragma once
// A column of dashboard buttons, each a text, a style and the operation it runs.
#include <functional>
#include <string>
#include <vector>

#include "tk/interp.h"

namespace merido::accounts {

struct DashboardButton {
    std::string text;
    std::string style;  // empty: the default button style
    std::function<void()> action;
};

// Packs the buttons top to bottom into `parent`, `width` characters wide and `gap` pixels
// apart; their callbacks die with `parent`.
void add_button_column(tk::Interp& interp, const std::string& parent,
                       const std::vector<DashboardButton>& buttons, int width, int gap);

// A labelled frame with `padding` pixels inside, holding a button column `gap` pixels apart;
// returns the frame.
std::string add_button_group(tk::Interp& interp, const std::string& parent,
                             const std::string& title, const std::vector<DashboardButton>& buttons,
                             int padding, int gap);

}  // namespace merido::accounts
