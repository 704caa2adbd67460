/*
 * Builds the sign-in form centred in content_frame: an optional brand logo, a title, user name and
 * masked password entries, then buttons to sign in, to open registration and to go back to the
 * welcome screen. The two entry paths are stored in username_entry and password_entry, which
 * authenticate reads later. This screen must therefore be built before authenticate runs. Return
 * in either entry signs in just like the button.
 */
#include "app/absence_manager.h"

namespace merido {

void AbsenceManager::show_login() {
    clear_content();
    unbind_all_returns();

    auto outer = root.create("ttk::frame", content_frame);
    root.pack(outer, {"-fill", "both", "-expand", 1});
    auto form = root.create("ttk::frame", outer, {"-padding", px(40)});
    // place centres the form inside outer whatever the window size, while outer fills
    // content_frame through pack.
    root.place(form, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});

    // Without a loaded logo, the form starts directly with the title.
    if (brand_logo_tk) {
        auto logo = root.create("ttk::label", form, {"-image", brand_logo_tk->name()});
        root.pack(logo, {"-pady", px(0, 20)});
    }
    auto title =
        root.create("ttk::label", form, {"-text", "Willkommen zurück", "-font", font(18, true)});
    root.pack(title, {"-pady", px(0, 20)});

    auto user_label =
        root.create("ttk::label", form, {"-text", "Benutzername", "-foreground", "#7f8c8d"});
    root.pack(user_label, {"-anchor", "w"});
    username_entry = root.create("ttk::entry", form, {"-width", 35, "-font", font(11)});
    // The pady pair gives 5 pixels above and 15 below; ipady adds 3 pixels of inner height.
    root.pack(username_entry, {"-pady", px(5, 15), "-ipady", px(3)});

    auto pw_label =
        root.create("ttk::label", form, {"-text", "Passwort", "-foreground", "#7f8c8d"});
    root.pack(pw_label, {"-anchor", "w"});
    password_entry =
        root.create("ttk::entry", form, {"-width", 35, "-show", "*", "-font", font(11)});
    root.pack(password_entry, {"-pady", px(5, 20), "-ipady", px(3)});

    auto sign_in = root.create("ttk::button", form,
                               {"-text", "Einloggen", "-style", "Big.TButton", "-width", 30,
                                "-command", root.command(form, [this] { authenticate(); })});
    root.pack(sign_in, {"-pady", px(0, 15)});
    auto separator = root.create("ttk::separator", form, {"-orient", "horizontal"});
    root.pack(separator, {"-fill", "x", "-pady", px(15)});
    auto register_button =
        root.create("ttk::button", form,
                    {"-text", "Konto erstellen", "-style", "Secondary.TButton", "-width", 20,
                     "-command", root.command(form, [this] { show_registration(); })});
    root.pack(register_button, {"-pady", px(5)});
    auto back = root.create("ttk::button", form,
                            {"-text", "Zurück", "-style", "Secondary.TButton", "-command",
                             root.command(form, [this] { show_main_screen(); })});
    root.pack(back, {"-pady", px(5)});

    // Binding the two entries rather than the window means Return signs in only while one of them
    // has focus.
    for (const auto& entry : {username_entry, password_entry})
        root.bind(entry, "<Return>", [this](const tk::CallbackArgs&) { authenticate(); });
}

}  // namespace merido
