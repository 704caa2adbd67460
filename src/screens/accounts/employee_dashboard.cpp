#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "screens/accounts/dashboard_buttons.h"

namespace merido {

void AbsenceManager::show_employee_landing_page() {
    clear_content();
    auto frame = root.create("ttk::frame", content_frame, {"-padding", 30});
    root.pack(frame, {"-padx", 50, "-pady", 50, "-fill", "both", "-expand", 1});
    auto header = root.create("frame", frame, {"-background", "white"});
    root.pack(header, {"-fill", "x", "-pady", "0 20"});
    _add_header_logo(header);

    // A name that was never stored greets with nothing rather than a placeholder word.
    const std::string name = current_user ? current_user->real_name.value_or("") : "";
    auto greeting =
        root.create("ttk::label", frame, {"-text", "Hallo, " + name, "-font", font(24, true)});
    root.pack(greeting, {"-pady", 20});

    const std::string office(core::CALENDAR_OFFICE);
    const std::string workshop(core::CALENDAR_WORKSHOP);
    const std::string all(core::CALENDAR_ALL);
    accounts::add_button_column(
        root, frame,
        {
            {"Abwesenheit melden", "Dashboard.TButton", [this] { show_absence_form(); }},
            {"Kalender (Büro)", "Dashboard.TButton",
             [this, office] { show_calendar("month", office); }},
            {"Kalender (Werkstatt)", "Dashboard.TButton",
             [this, workshop] { show_calendar("month", workshop); }},
            {"Kalender (Alle) - Listenansicht", "Dashboard.TButton",
             [this, all] { show_calendar("list", all); }},
            {"Passwort ändern", "Secondary.TButton", [this] { user_change_password_dialog(); }},
        },
        35, 10);

    auto separator = root.create("ttk::separator", frame, {"-orient", "horizontal"});
    root.pack(separator, {"-fill", "x", "-pady", 40});
    auto sign_out = root.create("ttk::button", frame,
                                {"-text", "Abmelden", "-style", "Secondary.TButton", "-width", 20,
                                 "-command", root.command(frame, [this] { show_main_screen(); })});
    root.pack(sign_out, {"-side", "bottom", "-pady", 10});

    _add_earth_logo(content_frame);
}

}  // namespace merido
