#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "screens/accounts/dashboard_buttons.h"

namespace merido {

void AbsenceManager::show_manager_landing_page() {
    clear_content();
    auto header = root.create("frame", content_frame, {"-background", "white"});
    root.pack(header, {"-fill", "x", "-padx", 10, "-pady", 10});
    _add_header_logo(header);

    auto centre = root.create("ttk::frame", content_frame, {"-padding", 30});
    root.place(centre, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
    auto title =
        root.create("ttk::label", centre, {"-text", "Manager Dashboard", "-font", font(24, true)});
    root.pack(title);
    const auto key = current_user ? current_user->manager_key : std::nullopt;
    auto area = root.create("ttk::label", centre,
                            {"-text", "Bereich: " + get_manager_key_label(key), "-font", font(14),
                             "-foreground", "#3498db"});
    root.pack(area, {"-pady", "0 20"});

    const std::string office(core::CALENDAR_OFFICE);
    const std::string workshop(core::CALENDAR_WORKSHOP);
    const std::string all(core::CALENDAR_ALL);
    auto groups = root.create("ttk::frame", centre);
    root.pack(groups);
    auto staff = accounts::add_button_group(
        root, groups, "Mitarbeiterverwaltung",
        {
            {"Mitarbeiter Abwesenheiten (KW)", "", [this] { show_manager_absence_overview(); }},
            {"Mitarbeiter erstellen", "", [this] { create_employee_dialog("."); }},
            {"Teams verwalten", "", [this] { show_manager_team_management(); }},
        });
    root.pack(staff, {"-side", "left", "-anchor", "n", "-padx", "0 20"});
    auto own = accounts::add_button_group(
        root, groups, "Eigene Verwaltung",
        {
            {"Eigene Abwesenheit melden", "", [this] { show_absence_form(); }},
            {"Kalender (Büro)", "", [this, office] { show_calendar("month", office); }},
            {"Kalender (Werkstatt)", "", [this, workshop] { show_calendar("month", workshop); }},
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
