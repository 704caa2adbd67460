#pragma once
// The fixed words, colours, names and sizes that every screen shares.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace merido::core {

inline constexpr std::string_view ROLE_EMPLOYEE = "employee";
inline constexpr std::string_view ROLE_MANAGER = "manager";
inline constexpr std::string_view ROLE_ADMIN = "admin";

inline constexpr std::string_view CALENDAR_OFFICE = "Büro";
inline constexpr std::string_view CALENDAR_WORKSHOP = "Werkstatt";
// A choice of the calendar screen only; never stored with an absence.
inline constexpr std::string_view CALENDAR_ALL = "Alle";

inline constexpr std::string_view REASON_HOME_OFFICE = "Homeoffice";
inline constexpr std::string_view HOME_OFFICE_COLOR = "#3498db";
// U+1F3E0 HOUSE BUILDING, spelled as bytes so the source encoding cannot change it.
inline constexpr std::string_view HOUSE_SYMBOL = "\xF0\x9F\x8F\xA0";

inline constexpr std::string_view ALL_DEPARTMENTS = "Alle Abteilungen";
inline constexpr std::string_view ALL_GROUPS = "Alle Gruppen";
inline constexpr std::string_view ALL_TEAMS = "Alle Teams";

// Timeline grid sizes in pixels.
inline constexpr int ROW_HEIGHT = 45;
inline constexpr int HEADER_HEIGHT = 45;
inline constexpr int COL_WIDTH = 55;
inline constexpr int NAME_COL_WIDTH = 250;

// The seven absence reasons in the order every drop-down offers them.
const std::vector<std::string>& reasons();
// Reason to background colour, in the order the legend lists them.
const std::vector<std::pair<std::string, std::string>>& reason_colors();
// The colour of a known reason; nullopt for any other text.
std::optional<std::string> reason_color(std::string_view reason);

// Indexed by month number: entry 0 is empty, 1 is "Januar".
inline constexpr std::array<std::string_view, 13> GERMAN_MONTHS{
    "",     "Januar", "Februar",   "März",    "April",    "Mai",      "Juni",
    "Juli", "August", "September", "Oktober", "November", "Dezember",
};
// "Mo" .. "So", indexed with Monday = 0.
inline constexpr std::array<std::string_view, 7> GERMAN_DAYS_SHORT{"Mo", "Di", "Mi", "Do",
                                                                   "Fr", "Sa", "So"};
inline const std::array<std::string_view, 13>& german_months() { return GERMAN_MONTHS; }
inline const std::array<std::string_view, 7>& german_days_short() { return GERMAN_DAYS_SHORT; }

}  // namespace merido::core
