#pragma once
// Owning reference to a Tcl_Obj, and conversions between real UTF-8 and Tcl's internal form.
#include <tcl.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace merido::tk {

class Obj {
public:
    Obj() = default;
    // Takes a new reference to `o` (which may be a fresh zero-refcount object).
    explicit Obj(Tcl_Obj* o) : obj_(o) {
        if (obj_) Tcl_IncrRefCount(obj_);
    }
    Obj(const Obj& other) : Obj(other.obj_) {}
    Obj(Obj&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}
    Obj& operator=(Obj other) noexcept {
        std::swap(obj_, other.obj_);
        return *this;
    }
    ~Obj() {
        if (obj_) Tcl_DecrRefCount(obj_);
    }
    Tcl_Obj* get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }

private:
    Tcl_Obj* obj_ = nullptr;
};

// Real UTF-8 (as libpq and the rest of the program speak it) to a Tcl string object.
Obj to_tcl(std::string_view utf8);
// A Tcl value back to real UTF-8; non-BMP characters come back as 4-byte sequences.
std::string from_tcl(Tcl_Obj* obj);
// A Tcl list of separate elements: option values that are lists (values, command prefixes)
// never pass through script text.
Obj list_obj(const std::vector<std::string>& elements);

}  // namespace merido::tk
