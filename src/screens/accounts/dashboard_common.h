#pragma once
// What the three dashboards share: the buttons for the user's own work and the sign-out.
#include <string>
#include <vector>

#include "screens/accounts/dashboard_buttons.h"

namespace merido {
class AbsenceManager;
}

namespace merido::accounts {

// How a dashboard words its own-work buttons; the administrator's drop the parentheses.
struct OwnButtonTexts {
    std::string absence_form;
    std::string office_calendar;
    std::string workshop_calendar;
};

// The absence entry screen, the month views of "Büro" and "Werkstatt" and the list view of
// "Alle" in `style`, then "Passwort ändern" in "Secondary.TButton".
std::vector<DashboardButton> own_buttons(AbsenceManager& app, const OwnButtonTexts& texts,
                                         const std::string& style);

// Packs a separator with `gap` pixels above and below into `parent`, then creates "Abmelden"
// ("Secondary.TButton"), which shows the welcome screen; the caller sizes and packs it.
std::string add_sign_out(AbsenceManager& app, const std::string& parent, int gap);

}  // namespace merido::accounts
