#include "tk/obj.h"

namespace merido::tk {
namespace {

// Tcl 8.6 keeps non-BMP characters as surrogate pairs internally; only the utf-8
// encoding converts between that form and the UTF-8 that PostgreSQL accepts.
Tcl_Encoding utf8_encoding() {
    static Tcl_Encoding enc = Tcl_GetEncoding(nullptr, "utf-8");
    return enc;
}

}  // namespace

Obj to_tcl(std::string_view utf8) {
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<int>(utf8.size()), &ds);
    Obj result(Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return result;
}

std::string from_tcl(Tcl_Obj* obj) {
    if (!obj) return {};
    int length = 0;
    const char* bytes = Tcl_GetStringFromObj(obj, &length);
    Tcl_DString ds;
    Tcl_UtfToExternalDString(utf8_encoding(), bytes, length, &ds);
    std::string result(Tcl_DStringValue(&ds), static_cast<std::size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return result;
}

Obj list_obj(const std::vector<std::string>& elements) {
    Obj list(Tcl_NewListObj(0, nullptr));
    for (const auto& element : elements)
        Tcl_ListObjAppendElement(nullptr, list.get(), to_tcl(element).get());
    return list;
}

}  // namespace merido::tk
