/*
 * Tests load_png_rgba and scale_lanczos. Loading is checked against the shipped resources, the
 * PNGs inside the icon file, PNGs written here through libpng's simplified API in other colour
 * types and depths, and broken or foreign files. Scaling is checked for output size, preserved
 * colour, alpha handling, averaging of fine detail, saturation of overshoot, edge position and
 * argument checks. Small helpers build solid images, index pixels, manage a temporary directory
 * and forge a PNG that announces a huge image.
 */
#include "tk/rgba_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef MERIDO_SOURCE_DIR
// When the build gives no source directory, resources are looked up relative to the working
// directory.
#define MERIDO_SOURCE_DIR "."
#endif

namespace merido::tk {
namespace {

namespace fs = std::filesystem;

std::string resource(const std::string& name) {
    return std::string(MERIDO_SOURCE_DIR) + "/resources/" + name;
}

std::vector<char> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes through stream iterators.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(data, static_cast<std::streamsize>(size));
}

// Owns a uniquely named directory under the system temp path for the files one test writes.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "merido-rgba-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // Removal errors are swallowed so the destructor never throws during test teardown.
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Pixels are row-major, four bytes each in R, G, B, A order, with width * height * 4 bytes in all.
RgbaImage solid(int width, int height, std::array<unsigned char, 4> rgba) {
    RgbaImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
    }
    return image;
}

const unsigned char* pixel(const RgbaImage& image, int x, int y) {
    // Computed in size_t so large images don't overflow int. For example, x 2, y 1, width 3 gives
    // (3 + 2) * 4 = byte 20.
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// Computes bit by bit the CRC that PNG chunks carry, over chunk type and data.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for odd values.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string big_endian(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16 & 0xff), char(v >> 8 & 0xff), char(v & 0xff)};
}

std::string chunk(const std::string& type_and_data) {
    // The length field counts only the data, hence the 4 subtracted for the type. The CRC covers
    // type and data.
    return big_endian(std::uint32_t(type_and_data.size() - 4)) + type_and_data +
           big_endian(crc32(type_and_data));
}

// Well-formed up to the pixel data, announcing an image of 30000 x 30000 (3.6 GB as RGBA).
std::string forged_huge_png() {
    // The header holds width and height, bit depth 8 and colour type 6, then three zero method
    // bytes.
    const std::string header =
        "IHDR" + big_endian(30000) + big_endian(30000) + "\x08\x06" + std::string(3, '\0');
    // Signature, header and an empty IDAT with no IEND. The file is valid enough that only the
    // announced size can make the loader fail.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk(header) + chunk("IDAT");
}

struct ShippedPng {
    const char* name;
    int width;
    int height;
};

TEST(LoadPng, DecodesEveryShippedImage) {
    for (const ShippedPng& png :
         {ShippedPng{"merido_logo.png", 300, 132}, ShippedPng{"merido_logox.png", 64, 64},
          ShippedPng{"earth.png", 360, 360}}) {
        // Each shipped image must decode at its known size.
        const RgbaImage image = load_png_rgba(resource(png.name));
        EXPECT_EQ(image.width, png.width) << png.name;
        EXPECT_EQ(image.height, png.height) << png.name;
        // Asserted, not expected, because pixel() below would read past a short buffer.
        ASSERT_EQ(image.pixels.size(), std::size_t(png.width) * png.height * 4) << png.name;
        // Drawn on a transparent background with an opaque subject in the middle.
        EXPECT_EQ(pixel(image, 0, 0)[3], 0) << png.name;
        EXPECT_EQ(pixel(image, png.width / 2, png.height / 2)[3], 255) << png.name;
    }
}

// The icon's directory must list 16, 32, 48 and 256 pixel entries. Each entry's bytes are copied
// to a file of its own and must load as a PNG of that size.
TEST(LoadPng, IconFileHoldsDecodablePngsOfEachSize) {
    const std::vector<char> ico = read_bytes(resource("merido_logo.ico"));
    // Reads a little-endian 16-bit value. at() throws if the offset lies past the file.
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(ico.at(at))) |
               static_cast<unsigned>(static_cast<unsigned char>(ico.at(at + 1))) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // An icon directory starts with a reserved zero, a type and the entry count.
    ASSERT_EQ(u16(0), 0u);
    ASSERT_EQ(u16(2), 1u);  // icon, not cursor
    ASSERT_EQ(u16(4), 4u);

    TempDir dir;
    const std::array<int, 4> sizes = {16, 32, 48, 256};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Directory entries are 16 bytes each, starting after the 6-byte header.
        const std::size_t entry = 6 + 16 * i;
        const int declared = static_cast<unsigned char>(ico.at(entry));
        // A width byte of 0 stands for 256.
        EXPECT_EQ(declared == 0 ? 256 : declared, sizes[i]);
        // Bytes 8 and 12 of each entry hold the image's length and its offset in the file.
        const std::size_t length = u32(entry + 8), offset = u32(entry + 12);
        // Checked before copying, so a bad directory fails here instead of reading out of range.
        ASSERT_LE(offset + length, ico.size());
        const fs::path file = dir / ("entry" + std::to_string(i) + ".png");
        write_bytes(file, ico.data() + offset, length);
        const RgbaImage image = load_png_rgba(file.string());
        EXPECT_EQ(image.width, sizes[i]);
        EXPECT_EQ(image.height, sizes[i]);
    }
}

// format is a libpng simplified-API format code, and samples lists one pixel's channel values in
// that format's order.
struct PngFormatCase {
    const char* name;
    png_uint_32 format;
    std::vector<std::uint16_t> samples;  // one pixel of the given format
    std::array<unsigned char, 4> expected;
};

TEST(LoadPng, ConvertsOtherColourTypesAndDepthsToRgba) {
    // Grey is copied into all three colour channels, a missing alpha becomes 255, BGRA is
    // reordered, and a full-scale 16-bit value becomes 255.
    const std::vector<PngFormatCase> cases = {
        {"gray 8", PNG_FORMAT_GRAY, {200}, {200, 200, 200, 255}},
        {"gray+alpha 8", PNG_FORMAT_GA, {90, 128}, {90, 90, 90, 128}},
        {"rgb 8", PNG_FORMAT_RGB, {10, 20, 30}, {10, 20, 30, 255}},
        {"bgra 8", PNG_FORMAT_BGRA, {30, 20, 10, 40}, {10, 20, 30, 40}},
        {"gray 16 linear", PNG_FORMAT_LINEAR_Y, {65535}, {255, 255, 255, 255}},
        {"rgba 16 linear",
         PNG_FORMAT_LINEAR_RGB_ALPHA,
         {65535, 0, 65535, 65535},
         {255, 0, 255, 255}},
    };
    TempDir dir;
    for (const PngFormatCase& c : cases) {
        const int width = 3, height = 2;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = c.format;
        // Linear formats take 16-bit samples and the others 8-bit. Both buffers are filled and one
        // is passed to libpng.
        const bool wide = (c.format & PNG_FORMAT_FLAG_LINEAR) != 0;
        std::vector<std::uint16_t> wide_buffer;
        std::vector<unsigned char> narrow_buffer;
        for (int i = 0; i < width * height; ++i) {
            for (std::uint16_t s : c.samples) {
                wide_buffer.push_back(s);
                // Narrowing is only used for 8-bit formats, whose samples all fit in a byte.
                narrow_buffer.push_back(static_cast<unsigned char>(s));
            }
        }
        const fs::path file = dir / (std::string("case") + std::to_string(&c - &cases[0]));
        const void* buffer = wide ? static_cast<const void*>(wide_buffer.data())
                                  : static_cast<const void*>(narrow_buffer.data());
        // The 0 arguments keep 16-bit data as it is and let libpng work out the row stride itself.
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, buffer, 0, nullptr))
            << c.name << ": " << image.message;

        const RgbaImage decoded = load_png_rgba(file.string());
        ASSERT_EQ(decoded.width, width) << c.name;
        ASSERT_EQ(decoded.height, height) << c.name;
        for (int channel = 0; channel < 4; ++channel) {
            // One step of tolerance allows for rounding in the conversion, for example from
            // partial alpha.
            EXPECT_NEAR(pixel(decoded, 2, 1)[channel], c.expected[channel], 1)
                << c.name << " channel " << channel;
        }
    }
}

// Every broken or missing file must throw a runtime_error whose message contains the file's path.
TEST(LoadPng, RejectsMissingDamagedAndForeignFiles) {
    TempDir dir;
    const std::vector<char> earth = read_bytes(resource("earth.png"));
    ASSERT_GT(earth.size(), 1000u);
    // Half of the shipped PNG keeps a valid start but lacks the rest of its data.
    write_bytes(dir / "truncated.png", earth.data(), earth.size() / 2);
    // 40 bytes hold the signature and the full IHDR chunk, but no pixel data.
    write_bytes(dir / "header-only.png", earth.data(), 40);
    const std::string text = "Urlaub vom 1. bis 5. Mai\n";
    write_bytes(dir / "text.png", text.data(), text.size());
    write_bytes(dir / "empty.png", "", 0);
    const std::string huge = forged_huge_png();
    write_bytes(dir / "huge.png", huge.data(), huge.size());

    for (const std::string name : {"does-not-exist.png", "truncated.png", "header-only.png",
                                   "text.png", "empty.png", "huge.png"}) {
        const std::string path = (dir / name).string();
        try {
            load_png_rgba(path);
            // Reaching this line means the bad file loaded without an error.
            ADD_FAILURE() << name << " was accepted";
        } catch (const std::runtime_error& e) {
            // The message has to say which file failed, for the start-up report.
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // An icon container is not a PNG even though it holds PNGs.
    EXPECT_THROW(load_png_rgba(resource("merido_logo.ico")), std::runtime_error);
}

TEST(ScaleLanczos, ShippedLogoToHeaderSize) {
    const RgbaImage logo = load_png_rgba(resource("merido_logo.png"));
    // Half the logo's size in both directions.
    const RgbaImage scaled = scale_lanczos(logo, 150, 66);
    EXPECT_EQ(scaled.width, 150);
    EXPECT_EQ(scaled.height, 66);
    EXPECT_EQ(scaled.pixels.size(), 150u * 66u * 4u);
}

struct SolidCase {
    std::array<unsigned char, 4> rgba;
    int from_w, from_h, to_w, to_h;
    int colour_tolerance;
};

// Scaling a single-colour image must return that colour within a small tolerance, for downscale,
// upscale and mixed directions.
TEST(ScaleLanczos, SolidImagesKeepTheirColour) {
    const std::vector<SolidCase> cases = {
        {{52, 152, 219, 255}, 600, 264, 150, 66, 1},  // downscale, integer factor
        {{44, 62, 80, 255}, 720, 720, 360, 360, 1},
        {{231, 76, 60, 255}, 97, 31, 40, 13, 1},  // uneven factors
        {{255, 255, 255, 255}, 5, 3, 80, 35, 1},  // upscale
        {{0, 0, 0, 255}, 64, 64, 17, 200, 1},     // down in x, up in y
        // Premultiplying costs precision when alpha is low; alpha itself stays exact.
        {{52, 152, 219, 128}, 300, 132, 150, 66, 2},
        {{200, 100, 50, 60}, 50, 50, 20, 90, 4},
    };
    for (const SolidCase& c : cases) {
        const RgbaImage scaled = scale_lanczos(solid(c.from_w, c.from_h, c.rgba), c.to_w, c.to_h);
        ASSERT_EQ(scaled.width, c.to_w);
        ASSERT_EQ(scaled.height, c.to_h);
        int worst[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < scaled.pixels.size(); ++i) {
            // i % 4 picks the channel, so the worst difference is kept per channel.
            const int diff = std::abs(int(scaled.pixels[i]) - int(c.rgba[i % 4]));
            worst[i % 4] = std::max(worst[i % 4], diff);
        }
        const std::string label = std::to_string(c.from_w) + "x" + std::to_string(c.from_h) +
                                  " -> " + std::to_string(c.to_w) + "x" + std::to_string(c.to_h);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_LE(worst[channel], c.colour_tolerance) << label << " channel " << channel;
        }
        // Alpha may differ by at most one step, even where colour needs a wider tolerance.
        EXPECT_LE(worst[3], 1) << label << " alpha";
    }
}

// Fully transparent sources must scale to all-zero bytes, including colour under alpha 0.
TEST(ScaleLanczos, TransparentStaysTransparent) {
    // Colour under zero alpha is meaningless and must not come back as visible pixels.
    for (const auto& rgba : {std::array<unsigned char, 4>{0, 0, 0, 0}, {255, 0, 255, 0}}) {
        for (const auto& [w, h] : {std::pair{60, 60}, std::pair{7, 5}}) {
            const RgbaImage scaled = scale_lanczos(solid(40, 30, rgba), w, h);
            for (std::size_t i = 0; i < scaled.pixels.size(); ++i) {
                ASSERT_EQ(scaled.pixels[i], 0) << "byte " << i;
            }
        }
    }
}

TEST(ScaleLanczos, TransparentColourDoesNotBleedIntoOpaqueNeighbours) {
    // The left half becomes invisible red under alpha 0, and the right half stays opaque blue.
    RgbaImage image = solid(200, 100, {0, 0, 255, 255});
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width / 2; ++x) {
            unsigned char* p = &image.pixels[(y * image.width + x) * 4];
            p[0] = 255;  // invisible red
            p[2] = 0;
            p[3] = 0;
        }
    }
    const RgbaImage scaled = scale_lanczos(image, 50, 25);
    for (int y = 0; y < scaled.height; ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            const unsigned char* p = pixel(scaled, x, y);
            // Pixels that stay fully transparent are skipped, since their colour cannot be seen.
            if (p[3] == 0) continue;
            EXPECT_LE(p[0], 1) << "red leaked at " << x << "," << y;
        }
    }
    // Output column 5 maps to source columns 20 to 24, deep in the transparent half, and column 45
    // to 180 to 184, deep in the opaque half.
    EXPECT_EQ(pixel(scaled, 5, 12)[3], 0);
    EXPECT_EQ(pixel(scaled, 45, 12)[3], 255);
}

TEST(ScaleLanczos, ShrinkingAveragesFineDetailInsteadOfAliasing) {
    // One-pixel black and white stripes must become an even grey; a kernel that is not widened
    // by the reduction factor picks single stripes and leaves a moiré of light and dark. The
    // outermost pixels are left out: edge padding repeats a single stripe there.
    RgbaImage stripes = solid(600, 40, {0, 0, 0, 255});
    for (int y = 0; y < stripes.height; ++y) {
        // Odd columns become white, so black and white alternate every pixel.
        for (int x = 1; x < stripes.width; x += 2) {
            std::fill_n(&stripes.pixels[(y * stripes.width + x) * 4], 3, 255);
        }
    }
    // The factors are about 3.5, exactly 4 and about 9.8.
    for (const int width : {170, 150, 61}) {
        const RgbaImage scaled = scale_lanczos(stripes, width, 10);
        for (int x = 2; x < width - 2; ++x) {
            // 128 is mid grey, and plus or minus 8 allows for rounding but not for stripes showing
            // through.
            ASSERT_NEAR(pixel(scaled, x, 5)[0], 128, 8) << "x=" << x << " of " << width;
        }
    }
}

TEST(ScaleLanczos, OvershootAtAnAlphaEdgeStaysLight) {
    // Transparent, then a thin black line, then white: the ringing of the kernel lifts colour
    // above alpha next to the line, which must saturate to white rather than wrap to black.
    RgbaImage image = solid(60, 4, {255, 255, 255, 255});
    for (int y = 0; y < image.height; ++y) {
        // Columns 0 to 19 become transparent black, 20 and 21 an opaque black line, and the rest
        // stays white.
        for (int x = 0; x < 22; ++x) {
            unsigned char* p = &image.pixels[(y * image.width + x) * 4];
            std::fill_n(p, 3, 0);
            p[3] = x < 20 ? 0 : 255;
        }
    }
    for (const int width : {25, 17, 45, 180}) {
        const RgbaImage scaled = scale_lanczos(image, width, 2);
        for (int x = 0; x < width; ++x) {
            // Skips output pixels whose centre maps to source column 22.5 or less. For width 25, x
            // 8 maps to 20.4 and is skipped, while x 9 maps to 22.8 and is checked.
            if ((x + 0.5) * 60.0 / width < 22.5) continue;
            // Wrapping instead of clamping would turn near-white pixels next to the line almost
            // black, far below 150.
            EXPECT_GE(pixel(scaled, x, 1)[0], 150) << "x=" << x << " of " << width;
        }
    }
}

struct SplitCase {
    int from_w, from_h, to_w, to_h;
};

TEST(ScaleLanczos, RedBlueSplitStaysAtTheBoundary) {
    for (const SplitCase& c :
         {SplitCase{600, 264, 150, 66}, SplitCase{40, 10, 160, 30}, SplitCase{301, 50, 99, 20}}) {
        RgbaImage image = solid(c.from_w, c.from_h, {0, 0, 255, 255});
        for (int y = 0; y < c.from_h; ++y) {
            for (int x = 0; x < c.from_w / 2; ++x) {
                unsigned char* p = &image.pixels[(y * c.from_w + x) * 4];
                p[0] = 255;
                p[2] = 0;
            }
        }
        const RgbaImage scaled = scale_lanczos(image, c.to_w, c.to_h);
        // The red part is from_w / 2 source columns wide, in integer division. For 301 to 99 that
        // is 150 columns, so the boundary falls at 99 * 150 / 301 ≈ 49.3 target pixels.
        const double boundary = c.to_w * (c.from_w / 2) / double(c.from_w);
        // Pixels whose kernel reaches across the boundary blend; the Lanczos window spans three
        // target pixels when shrinking and three source pixels when enlarging.
        const double reach = 3.0 * std::max(1.0, double(c.to_w) / c.from_w) + 1.0;
        int crossings = 0;
        for (int y = 0; y < c.to_h; ++y) {
            for (int x = 0; x < c.to_w; ++x) {
                const unsigned char* p = pixel(scaled, x, y);
                const double centre = x + 0.5;
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[3], 255);
                if (centre < boundary - reach) {
                    ASSERT_GE(p[0], 250) << x << "," << y;
                    ASSERT_LE(p[2], 5) << x << "," << y;
                } else if (centre > boundary + reach) {
                    ASSERT_LE(p[0], 5) << x << "," << y;
                    ASSERT_GE(p[2], 250) << x << "," << y;
                }
                // p[-4] is the pixel to the left in the same row, so this counts flips between
                // mostly red and mostly blue along the middle row.
                if (y == c.to_h / 2 && x > 0 && (p[0] > p[2]) != (p[-4] > p[-2])) ++crossings;
            }
        }
        // Exactly one switch from mostly red to mostly blue, right at the boundary.
        EXPECT_EQ(crossings, 1) << c.from_w << " -> " << c.to_w;
        // The pixels just left and just right of the boundary must each lean to their own side's
        // colour.
        const unsigned char* left = pixel(scaled, int(boundary) - 1, c.to_h / 2);
        const unsigned char* right = pixel(scaled, int(boundary + 0.5) + 1, c.to_h / 2);
        EXPECT_GT(left[0], left[2]);
        EXPECT_GT(right[2], right[0]);
    }
}

TEST(ScaleLanczos, RejectsBadSizesAndSources) {
    const RgbaImage good = solid(4, 4, {1, 2, 3, 255});
    // 1 << 20 square would be 2^40 pixels, too large to allocate, so it must be refused before any
    // allocation.
    for (const auto& [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 10},
                               std::pair{10, -5}, std::pair{1 << 20, 1 << 20}}) {
        EXPECT_THROW(scale_lanczos(good, w, h), std::invalid_argument) << w << "x" << h;
    }
    RgbaImage short_buffer = good;
    short_buffer.pixels.pop_back();
    // An empty image, a zero-width image, and a buffer one byte shorter than width * height * 4
    // are all refused.
    for (const RgbaImage& bad : {RgbaImage{}, RgbaImage{0, 5, {}}, short_buffer}) {
        EXPECT_THROW(scale_lanczos(bad, 10, 10), std::invalid_argument);
    }
}

}  // namespace
}  // namespace merido::tk

namespace merido::tk {
namespace {

// Scaling to the source's own size must return the same bytes, with no change from filtering or
// alpha handling.
TEST(ScaleLanczos, OwnSizeGivesTheSourceBack) {
    RgbaImage earth = load_png_rgba(std::string(MERIDO_SOURCE_DIR) + "/resources/earth.png");
    RgbaImage same = scale_lanczos(earth, earth.width, earth.height);
    EXPECT_EQ(same.width, earth.width);
    EXPECT_EQ(same.height, earth.height);
    EXPECT_EQ(same.pixels, earth.pixels);
}

}  // namespace
}  // namespace merido::tk
