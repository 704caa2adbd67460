/*
 * Builds the employee's start screen inside content_frame: a padded frame with the header logo, a
 * greeting by real name, the column of own-work buttons and a sign-out button packed at the
 * bottom, with the earth logo added last.
 */
#include "app/absence_manager.h"
#include "screens/accounts/dashboard_common.h"

namespace merido {

void AbsenceManager::show_employee_landing_page() {
    clear_content();
    auto frame = root.create("ttk::frame", content_frame, {"-padding", px(30)});
    root.pack(frame, {"-padx", px(50), "-pady", px(50), "-fill", "both", "-expand", 1});
    auto header = root.create("frame", frame, {"-background", "white"});
    root.pack(header, {"-fill", "x", "-pady", px(0, 20)});
    _add_header_logo(header);

    // A name that was never stored greets with nothing rather than a placeholder word.
    const std::string name = current_user ? current_user->real_name.value_or("") : "";
    auto greeting =
        root.create("ttk::label", frame, {"-text", "Hallo, " + name, "-font", font(24, true)});
    root.pack(greeting, {"-pady", px(20)});

    // The employee's buttons keep the parentheses in their calendar texts and use the
    // Dashboard.TButton style.
    accounts::add_button_column(
        root, frame,
        accounts::own_buttons(*this,
                              {"Abwesenheit melden", "Kalender (Büro)", "Kalender (Werkstatt)"},
                              "Dashboard.TButton"),
        35, px(10));

    // add_sign_out only creates the button, so this screen sets its width of 20 and packs it at
    // the bottom.
    auto sign_out = accounts::add_sign_out(*this, frame, 40);
    root.configure(sign_out, {"-width", 20});
    root.pack(sign_out, {"-side", "bottom", "-pady", px(10)});

    _add_earth_logo(content_frame);
}

}  // namespace merido
