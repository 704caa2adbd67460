#pragma once
// A Tk photo image that is deleted with its owner object.
#include <string>

#include "tk/rgba_image.h"

namespace merido::tk {

class Interp;

class Photo {
public:
    // Creates an empty photo and fills it with `image`. Throws TclError.
    Photo(Interp& interp, const RgbaImage& image);
    // A photo read by Tk from a file (any format Tk knows). Throws TclError.
    Photo(Interp& interp, const std::string& file);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    const std::string& name() const { return name_; }
    int width() const;
    int height() const;

private:
    Interp& interp_;
    std::string name_;
};

}  // namespace merido::tk
