/*
 * Wraps a Tk photo image by the name Tk returns for it. Each constructor creates the image through
 * the interpreter and keeps that name, and the size queries and the destructor reach the image by
 * that name through the same interpreter.
 */
#include "tk/photo.h"

#include <tk.h>

#include "tk/interp.h"

namespace merido::tk {

Photo::Photo(Interp& interp, const RgbaImage& image) : interp_(interp) {
    name_ = interp_.call({"image", "create", "photo"});
    Tk_PhotoHandle handle = Tk_FindPhoto(interp_.raw(), name_.c_str());
    Tk_PhotoImageBlock block{};
    block.pixelPtr = const_cast<unsigned char*>(image.pixels.data());
    block.width = image.width;
    block.height = image.height;
    // RgbaImage rows have no padding, so the pitch is four bytes per pixel, and offsets 0 to 3
    // take red, green, blue and alpha in byte order.
    block.pitch = image.width * 4;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    if (!handle || Tk_PhotoPutBlock(interp_.raw(), handle, &block, 0, 0, image.width, image.height,
                                    TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        std::string message = Tcl_GetStringResult(interp_.raw());
        Tcl_ResetResult(interp_.raw());
        // A throwing constructor runs no destructor, so the half-made photo is deleted here.
        interp_.call({"image", "delete", name_});
        throw TclError(message.empty() ? "photo image could not be filled" : message);
    }
}

Photo::Photo(Interp& interp, const std::string& file) : interp_(interp) {
    name_ = interp_.call({"image", "create", "photo", "-file", file});
}

Photo::~Photo() {
    try {
        interp_.call({"image", "delete", name_});
    } catch (...) {
        // At shutdown Tk may already be gone; nothing is left to free then, and a destructor
        // must not throw.
    }
}

int Photo::width() const { return interp_.call_int({"image", "width", name_}); }
int Photo::height() const { return interp_.call_int({"image", "height", name_}); }

}  // namespace merido::tk
