#include "app/absence_manager.h"

namespace merido {

void AbsenceManager::show_main_screen() {
    clear_content();
    current_user.reset();
    // Return anywhere in the main window opens the sign-in screen, as long as this screen shows.
    root.bind(".", "<Return>", [this](const tk::CallbackArgs&) { show_login(); });

    auto top_bar = root.create("ttk::frame", content_frame);
    root.pack(top_bar, {"-fill", "x", "-pady", px(0, 20)});
    auto menu = root.create("ttk::button", top_bar,
                            {"-text", "☰", "-style", "Secondary.TButton", "-width", 4, "-command",
                             root.command(top_bar, [this] { show_start_menu(); })});
    root.pack(menu, {"-side", "right"});

    auto centre = root.create("ttk::frame", content_frame);
    root.pack(centre, {"-expand", 1});
    std::string brand;
    if (brand_logo_tk) {
        brand = root.create("ttk::label", centre, {"-image", brand_logo_tk->name()});
    } else {
        brand = root.create("ttk::label", centre, {"-text", "Merido", "-style", "Header.TLabel"});
    }
    root.pack(brand, {"-pady", px(0, 20)});
    // A company row without a name shows nothing rather than a placeholder word.
    auto company = root.create(
        "ttk::label", centre,
        {"-text", get_company_name().value_or(std::string()), "-style", "SubHeader.TLabel"});
    root.pack(company, {"-pady", px(0, 40)});
    auto sign_in = root.create("ttk::button", centre,
                               {"-text", "ANMELDEN", "-style", "Big.TButton", "-width", 25,
                                "-command", root.command(centre, [this] { show_login(); })});
    root.pack(sign_in, {"-pady", px(20)});

    _add_earth_logo(content_frame);
}

}  // namespace merido
