#include "tk/rgba_image.h"

#include <pixman.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace merido::tk {

namespace {

// 64 Mi pixels (256 MiB of RGBA): far beyond any image the program ships, and small enough
// that a forged PNG header or a runaway size cannot exhaust memory or overflow pixman's ints.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

bool too_large(std::uint64_t width, std::uint64_t height) { return width * height > kMaxPixels; }

// Owns the decoder state behind a png_image; png_image_free is a no-op once libpng freed it.
class PngImageGuard {
public:
    PngImageGuard() { image_.version = PNG_IMAGE_VERSION; }
    PngImageGuard(const PngImageGuard&) = delete;
    PngImageGuard& operator=(const PngImageGuard&) = delete;
    ~PngImageGuard() { png_image_free(&image_); }
    png_image& get() { return image_; }

private:
    png_image image_{};
};

[[noreturn]] void throw_png_error(const std::string& path, const char* message) {
    throw std::runtime_error("PNG-Datei \"" + path + "\" kann nicht gelesen werden: " +
                             (message && *message ? message : "unbekannter Fehler"));
}

struct PixmanImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageUnref>;

struct FreeDeleter {
    void operator()(pixman_fixed_t* p) const { std::free(p); }
};

std::uint32_t premultiply(const unsigned char* rgba) {
    const std::uint32_t a = rgba[3];
    const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale(rgba[0]) << 16 | scale(rgba[1]) << 8 | scale(rgba[2]);
}

void unpremultiply(std::uint32_t argb, unsigned char* rgba) {
    const std::uint32_t a = argb >> 24;
    if (a == 0) {
        std::fill(rgba, rgba + 4, 0);
        return;
    }
    // Lanczos lobes can push a colour channel above alpha; clamp instead of wrapping.
    const auto unscale = [a](std::uint32_t c) {
        return static_cast<unsigned char>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    rgba[0] = unscale(argb >> 16 & 0xff);
    rgba[1] = unscale(argb >> 8 & 0xff);
    rgba[2] = unscale(argb & 0xff);
    rgba[3] = static_cast<unsigned char>(a);
}

PixmanImage make_argb_image(int width, int height, std::uint32_t* bits) {
    PixmanImage image(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, bits,
                                               width * static_cast<int>(sizeof(std::uint32_t))));
    if (!image) throw std::bad_alloc();
    return image;
}

// Lanczos-3 as the sampling kernel, widened by the reduction factor so that every source
// pixel contributes when shrinking, and never narrower than one source pixel so that
// enlarging is plain Lanczos interpolation. The impulse reconstruction keeps the kernel a
// pure Lanczos window rather than Lanczos blurred by a second filter.
void set_lanczos_filter(pixman_image_t* image, double scale_x, double scale_y) {
    constexpr int kSubsampleBits = 4;
    int n_values = 0;
    std::unique_ptr<pixman_fixed_t, FreeDeleter> params(pixman_filter_create_separable_convolution(
        &n_values, pixman_double_to_fixed(std::max(scale_x, 1.0)),
        pixman_double_to_fixed(std::max(scale_y, 1.0)), PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_LANCZOS3, kSubsampleBits,
        kSubsampleBits));
    if (!params) throw std::bad_alloc();
    if (!pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params.get(),
                                 n_values)) {
        throw std::bad_alloc();
    }
}

}  // namespace

RgbaImage load_png_rgba(const std::string& path) {
    PngImageGuard guard;
    png_image& image = guard.get();
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        throw_png_error(path, image.message);
    }
    if (too_large(image.width, image.height)) throw_png_error(path, "Bild ist zu groß");
    image.format = PNG_FORMAT_RGBA;

    RgbaImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        throw_png_error(path, image.message);
    }
    return out;
}

RgbaImage scale_lanczos(const RgbaImage& src, int width, int height) {
    if (width <= 0 || height <= 0 || too_large(width, height)) {
        throw std::invalid_argument("scale_lanczos: target size must be positive and bounded");
    }
    if (src.width <= 0 || src.height <= 0 || too_large(src.width, src.height) ||
        src.pixels.size() != static_cast<std::size_t>(src.width) * src.height * 4) {
        throw std::invalid_argument("scale_lanczos: source image is empty or malformed");
    }
    // The Lanczos kernel is 1 at zero and 0 at every other whole offset, so at the source's own
    // size the result is the source itself; skipping the convolution saves start-up time.
    if (src.width == width && src.height == height) return src;

    // Pixman filters premultiplied pixels, which keeps colours of transparent pixels from
    // bleeding into their opaque neighbours.
    std::vector<std::uint32_t> src_bits(static_cast<std::size_t>(src.width) * src.height);
    for (std::size_t i = 0; i < src_bits.size(); ++i) {
        src_bits[i] = premultiply(&src.pixels[i * 4]);
    }
    std::vector<std::uint32_t> dst_bits(static_cast<std::size_t>(width) * height);

    PixmanImage source = make_argb_image(src.width, src.height, src_bits.data());
    PixmanImage target = make_argb_image(width, height, dst_bits.data());

    const double scale_x = static_cast<double>(src.width) / width;
    const double scale_y = static_cast<double>(src.height) / height;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scale_x),
                                pixman_double_to_fixed(scale_y));
    if (!pixman_image_set_transform(source.get(), &transform)) throw std::bad_alloc();
    set_lanczos_filter(source.get(), scale_x, scale_y);
    // Without padding the kernel would read transparent pixels beyond the border and fade
    // the edges of an opaque image.
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);

    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, 0, 0, 0, 0, 0,
                             width, height);

    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(dst_bits.size() * 4);
    for (std::size_t i = 0; i < dst_bits.size(); ++i) {
        unpremultiply(dst_bits[i], &out.pixels[i * 4]);
    }
    return out;
}

}  // namespace merido::tk
