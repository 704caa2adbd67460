#include "app/fonts.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/ui_scale.h"

namespace merido {

Fonts::Fonts(tk::Interp& interp, double scale) {
    // Some builds of the toolkit size its standard fonts in pixels (negative sizes), which
    // `tk scaling` leaves alone; they would stay small beside everything else on a dense display.
    static constexpr std::array<const char*, 9> standard = {
        "TkDefaultFont", "TkTextFont",         "TkFixedFont", "TkMenuFont",   "TkHeadingFont",
        "TkCaptionFont", "TkSmallCaptionFont", "TkIconFont",  "TkTooltipFont"};
    for (const char* name : standard) {
        const int size = interp.call_int({"font", "configure", name, "-size"});
        if (size < 0)
            interp.call({"font", "configure", name, "-size", -core::scaled_pixels(-size, scale)});
    }
    // The emoji font is never chosen as a family: fontconfig falls back to it per character.
    static constexpr std::array<const char*, 4> preferred = {"Segoe UI", "DejaVu Sans",
                                                             "Noto Sans", "Liberation Sans"};
    std::vector<std::string> installed = interp.call_list({"font", "families"});
    for (const char* candidate : preferred) {
        if (std::find(installed.begin(), installed.end(), candidate) != installed.end()) {
            family_ = candidate;
            return;
        }
    }
    family_ = interp.call({"font", "actual", "TkDefaultFont", "-family"});
}

tk::Obj Fonts::font(int size, bool bold) const {
    tk::Obj list(Tcl_NewListObj(0, nullptr));
    Tcl_ListObjAppendElement(nullptr, list.get(), Tcl_DuplicateObj(tk::to_tcl(family_).get()));
    Tcl_ListObjAppendElement(nullptr, list.get(), Tcl_NewIntObj(size));
    if (bold) Tcl_ListObjAppendElement(nullptr, list.get(), Tcl_NewStringObj("bold", -1));
    return list;
}

}  // namespace merido
