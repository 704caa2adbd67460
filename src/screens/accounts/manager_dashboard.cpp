/*
 * Builds the manager's start screen. A header logo row runs across the top. Below it, a centred
 * panel holds the title, the manager's area label, two side-by-side button groups for staff
 * management and own work, and the sign-out button. The area text comes from the signed-in user's
 * manager_key.
 */
#include "app/absence_manager.h"
#include "screens/accounts/dashboard_common.h"

namespace merido {

void AbsenceManager::show_manager_landing_page() {
    clear_content();
    auto header = root.create("frame", content_frame, {"-background", "white"});
    root.pack(header, {"-fill", "x", "-padx", px(10), "-pady", px(10)});
    _add_header_logo(header);

    auto centre = root.create("ttk::frame", content_frame, {"-padding", px(30)});
    root.place(centre, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
    auto title =
        root.create("ttk::label", centre, {"-text", "Manager Dashboard", "-font", font(24, true)});
    root.pack(title);
    // With nobody signed in, nullopt is passed, so the label shows whatever get_manager_key_label
    // gives for no key.
    const auto key = current_user ? current_user->manager_key : std::nullopt;
    auto area = root.create("ttk::label", centre,
                            {"-text", "Bereich: " + get_manager_key_label(key), "-font", font(14),
                             "-foreground", "#3498db"});
    root.pack(area, {"-pady", px(0, 20)});

    auto groups = root.create("ttk::frame", centre);
    root.pack(groups);
    auto staff = accounts::add_button_group(
        root, groups, "Mitarbeiterverwaltung",
        {
            {"Mitarbeiter Abwesenheiten (KW)", "", [this] { show_manager_absence_overview(); }},
            {"Mitarbeiter erstellen", "", [this] { create_employee_dialog("."); }},
            {"Teams verwalten", "", [this] { show_manager_team_management(); }},
        },
        px(15), px(10));
    root.pack(staff, {"-side", "left", "-anchor", "n", "-padx", px(0, 20)});
    auto own = accounts::add_button_group(
        root, groups, "Eigene Verwaltung",
        accounts::own_buttons(
            *this, {"Eigene Abwesenheit melden", "Kalender (Büro)", "Kalender (Werkstatt)"}, ""),
        px(15), px(10));
    root.pack(own, {"-side", "left", "-anchor", "n"});

    // Packed with default options and without the fixed width the employee screen sets.
    root.pack(accounts::add_sign_out(*this, centre, 20));

    _add_earth_logo(content_frame);
}

}  // namespace merido
