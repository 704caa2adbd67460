#include <memory>

#include "app/absence_manager.h"

namespace merido {

void AbsenceManager::create_tooltip(const std::string& widget, const std::string& text) {
    // The open tooltip is shared by the two handlers only; both die with the widget, and so
    // does the tooltip window, which is the widget's child.
    auto open_tip = std::make_shared<std::string>();
    root.bind(
        widget, "<Enter>",
        [this, widget, text, open_tip](const tk::CallbackArgs& args) {
            int x = std::stoi(args.at(0)) + px(15);
            int y = std::stoi(args.at(1)) + px(10);
            std::string tip = root.create("toplevel", widget);
            root.call({"wm", "overrideredirect", tip, 1});
            // Appended piece by piece: g++ 12 at -O3 misreports `"+" + std::string` as
            // overlapping copies (-Wrestrict, GCC bug 105329).
            std::string position = "+";
            position += std::to_string(x);
            position += '+';
            position += std::to_string(y);
            root.call({"wm", "geometry", tip, position});
            auto label = root.create("label", tip,
                                     {"-text", text, "-background", "#ffffe0", "-relief", "solid",
                                      "-borderwidth", 1, "-justify", "center"});
            root.pack(label);
            *open_tip = tip;
        },
        {"%X", "%Y"});
    root.bind(widget, "<Leave>", [this, open_tip](const tk::CallbackArgs&) {
        if (!open_tip->empty() && root.exists(*open_tip)) root.destroy(*open_tip);
        open_tip->clear();
    });
}

}  // namespace merido
