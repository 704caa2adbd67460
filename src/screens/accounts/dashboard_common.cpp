/*
 * Supplies the parts the dashboards share. own_buttons makes the user's own five buttons: three
 * with caller-given texts and style, plus a fixed list-view calendar button and a password button.
 * add_sign_out adds a separator and a sign-out button that returns to the main screen.
 */
#include "screens/accounts/dashboard_common.h"

#include "app/absence_manager.h"
#include "core/vocabulary.h"

namespace merido::accounts {

std::vector<DashboardButton> own_buttons(AbsenceManager& app, const OwnButtonTexts& texts,
                                         const std::string& style) {
    // The callbacks hold a raw pointer, so the application must outlive the buttons.
    AbsenceManager* a = &app;
    return {
        {texts.absence_form, style, [a] { a->show_absence_form(); }},
        {texts.office_calendar, style,
         [a] { a->show_calendar("month", std::string(core::CALENDAR_OFFICE)); }},
        {texts.workshop_calendar, style,
         [a] { a->show_calendar("month", std::string(core::CALENDAR_WORKSHOP)); }},
        {"Kalender (Alle) - Listenansicht", style,
         [a] { a->show_calendar("list", std::string(core::CALENDAR_ALL)); }},
        {"Passwort ändern", "Secondary.TButton", [a] { a->user_change_password_dialog(); }},
    };
}

std::string add_sign_out(AbsenceManager& app, const std::string& parent, int gap) {
    tk::Interp& root = app.tk();
    auto separator = root.create("ttk::separator", parent, {"-orient", "horizontal"});
    // gap goes through app.px, so the separator's spacing follows the display scale.
    root.pack(separator, {"-fill", "x", "-pady", app.px(gap)});
    AbsenceManager* a = &app;
    // The button is returned unpacked, and its command belongs to parent; the caller packs it.
    return root.create("ttk::button", parent,
                       {"-text", "Abmelden", "-style", "Secondary.TButton", "-command",
                        root.command(parent, [a] { a->show_main_screen(); })});
}

}  // namespace merido::accounts
