/*
 * Loads the two brand images and adds them to screens. The _add_ methods only read the photos that
 * _init_branding stored, so an image that failed to load becomes a text label or no image at all.
 */
#include <filesystem>

#include "app/absence_manager.h"
#include "tk/rgba_image.h"

namespace merido {

namespace {

std::unique_ptr<tk::Photo> scaled_photo(tk::Interp& interp, const std::filesystem::path& file,
                                        int width, int height) {
    // A missing file quietly gives null, while a file that exists but cannot be decoded throws to
    // the caller.
    if (!std::filesystem::exists(file)) return nullptr;
    return std::make_unique<tk::Photo>(
        interp, tk::scale_lanczos(tk::load_png_rgba(file.string()), width, height));
}

}  // namespace

void AbsenceManager::_init_branding() {
    try {
        brand_logo_tk = scaled_photo(root, resource_path("merido_logo.png"), px(150), px(66));
        earth_img_tk = scaled_photo(root, resource_path("earth.png"), px(360), px(360));
    } catch (const std::exception&) {
        // A damaged file takes both images away, so every screen falls back to text alike.
        brand_logo_tk.reset();
        earth_img_tk.reset();
    }
}

void AbsenceManager::_add_header_logo(const std::string& parent) {
    std::string label;
    if (brand_logo_tk) {
        label = root.create("label", parent,
                            {"-image", brand_logo_tk->name(), "-background", "white"});
    } else {
        label = root.create("ttk::label", parent, {"-text", "Merido", "-style", "Header.TLabel"});
    }
    root.pack(label, {"-side", "left", "-padx", px(10), "-pady", px(5)});
}

void AbsenceManager::_add_earth_logo(const std::string& parent) {
    // Without the image nothing is added, not even the white frame.
    if (!earth_img_tk) return;
    auto frame = root.create("frame", parent, {"-background", "white"});
    // Pins the frame's south-east corner to the parent's bottom-right corner, inset on both axes,
    // over whatever else the parent holds.
    root.place(frame, {"-relx", 1.0, "-rely", 1.0, "-anchor", "se", "-x", -px(20), "-y", -px(20)});
    auto label =
        root.create("label", frame, {"-image", earth_img_tk->name(), "-background", "white"});
    root.pack(label);
}

}  // namespace merido
