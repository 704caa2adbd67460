#pragma once
// RGBA pixel buffers: PNG decoding and Lanczos-3 resampling, independent of the toolkit.
#include <string>
#include <vector>

namespace merido::tk {

// Non-premultiplied RGBA, row-major, 4 bytes per pixel, rows without padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Decodes a PNG of any colour type and bit depth; throws std::runtime_error naming the file
// when it is missing, unreadable, damaged, not a PNG or unreasonably large.
RgbaImage load_png_rgba(const std::string& path);

// Resamples to exactly width x height (aspect ratio not kept) with a Lanczos-3 filter; throws
// std::invalid_argument for a non-positive or oversized target or an empty or malformed source.
RgbaImage scale_lanczos(const RgbaImage& src, int width, int height);

}  // namespace merido::tk
