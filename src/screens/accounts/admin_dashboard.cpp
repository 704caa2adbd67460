/*
 * Builds the administrator's start screen in the content frame. It shows a logo header, then a
 * frame centred in the content area with a title and two button groups side by side:
 * administration screens and the user's own screens. A sign-out button sits under a separator,
 * with a second logo at the bottom. clear_content runs first, so nothing from the previous screen
 * remains.
 */
#include "app/absence_manager.h"
#include "screens/accounts/dashboard_common.h"

namespace merido {

void AbsenceManager::show_admin_landing_page() {
    clear_content();
    auto header = root.create("frame", content_frame, {"-background", "white"});
    root.pack(header, {"-fill", "x"});
    _add_header_logo(header);

    auto centre = root.create("ttk::frame", content_frame, {"-padding", px(30)});
    // place centres the frame in the content area no matter how the pack-managed header lays out.
    root.place(centre, {"-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
    auto title =
        root.create("ttk::label", centre, {"-text", "Admin Dashboard", "-font", font(24, true)});
    root.pack(title, {"-pady", px(20)});

    auto groups = root.create("ttk::frame", centre);
    root.pack(groups);
    auto admin = accounts::add_button_group(
        root, groups, "Admin Verwaltung",
        {
            {"Mitarbeiter verwalten", "", [this] { show_admin_user_management(); }},
            {"Abwesenheitsübersicht", "", [this] { show_admin_absence_overview(); }},
            {"Abteilungen verwalten", "", [this] { show_admin_departments_management_impl(); }},
            {"Manager Keys verwalten", "", [this] { show_admin_manager_keys(); }},
        },
        px(15), px(10));
    // "0 20" puts a 20-unit gap only on the right, between the two groups.
    root.pack(admin, {"-side", "left", "-anchor", "n", "-padx", px(0, 20)});
    // Unlike the other dashboards, the calendar buttons here carry no parentheses.
    auto own = accounts::add_button_group(
        root, groups, "Eigene Verwaltung",
        accounts::own_buttons(*this, {"Eigene Abwesenheit", "Kalender Büro", "Kalender Werkstatt"},
                              ""),
        px(15), px(10));
    root.pack(own, {"-side", "left", "-anchor", "n"});

    root.pack(accounts::add_sign_out(*this, centre, 20));

    _add_earth_logo(content_frame);
}

}  // namespace merido
