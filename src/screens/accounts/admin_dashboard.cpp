#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "screens/accounts/dashboard_buttons.h"

namespace merido {

void AbsenceManager::show_admin_landing_page() {
    clear_content();
    auto header = root.create("frame", content_frame, {"-background", "white"});
    root.pack(header, {"-fill", "x"});
    _add_header_logo(header);

    auto centre = root.create("ttk::frame", content_frame, {"-padding", 30});
    root.place(centre, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
    auto title =
        root.create("ttk::label", centre, {"-text", "Admin Dashboard", "-font", font(24, true)});
    root.pack(title, {"-pady", 20});

    const std::string office(core::CALENDAR_OFFICE);
    const std::string workshop(core::CALENDAR_WORKSHOP);
    const std::string all(core::CALENDAR_ALL);
    auto groups = root.create("ttk::frame", centre);
    root.pack(groups);
    auto admin = accounts::add_button_group(
        root, groups, "Admin Verwaltung",
        {
            {"Mitarbeiter verwalten", "", [this] { show_admin_user_management(); }},
            {"Abwesenheitsübersicht", "", [this] { show_admin_absence_overview(); }},
            {"Abteilungen verwalten", "", [this] { show_admin_departments_management_impl(); }},
            {"Manager Keys verwalten", "", [this] { show_admin_manager_keys(); }},
        });
    root.pack(admin, {"-side", "left", "-anchor", "n", "-padx", "0 20"});
    // Unlike the other dashboards, the calendar buttons here carry no parentheses.
    auto own = accounts::add_button_group(
        root, groups, "Eigene Verwaltung",
        {
            {"Eigene Abwesenheit", "", [this] { show_absence_form(); }},
            {"Kalender Büro", "", [this, office] { show_calendar("month", office); }},
            {"Kalender Werkstatt", "", [this, workshop] { show_calendar("month", workshop); }},
            {"Kalender (Alle) - Listenansicht", "", [this, all] { show_calendar("list", all); }},
            {"Passwort ändern", "Secondary.TButton", [this] { user_change_password_dialog(); }},
        });
    root.pack(own, {"-side", "left", "-anchor", "n"});

    auto separator = root.create("ttk::separator", centre, {"-orient", "horizontal"});
    root.pack(separator, {"-fill", "x", "-pady", 20});
    auto sign_out = root.create("ttk::button", centre,
                                {"-text", "Abmelden", "-style", "Secondary.TButton", "-command",
                                 root.command(centre, [this] { show_main_screen(); })});
    root.pack(sign_out);

    _add_earth_logo(content_frame);
}

}  // namespace merido
