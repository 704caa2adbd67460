#pragma once
// A Tcl list object from separate elements, so widget options that take a command prefix or a
// list of values never go through script text.
#include <string>
#include <vector>

#include "tk/obj.h"

namespace merido::absences {

inline tk::Obj tcl_list(const std::vector<std::string>& elements) {
    tk::Obj list(Tcl_NewListObj(0, nullptr));
    for (const auto& element : elements) {
        Tcl_ListObjAppendElement(nullptr, list.get(), tk::to_tcl(element).get());
    }
    return list;
}

}  // namespace merido::absences
