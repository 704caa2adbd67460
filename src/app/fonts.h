#pragma once
// "Segoe UI" where installed, otherwise an installed humanist sans in its place.
#include <string>

#include "tk/interp.h"

namespace merido {

class Fonts {
public:
    // `scale` grows the toolkit's own named fonts where they are given in pixels (points grow
    // with `tk scaling` by themselves).
    Fonts(tk::Interp& interp, double scale);
    const std::string& family() const { return family_; }
    // {family size ?bold?} as one Tcl list object.
    tk::Obj font(int size, bool bold = false) const;

private:
    std::string family_;
};

}  // namespace merido
