#include "core/vocabulary.h"

namespace merido::core {

const std::vector<std::string>& reasons() {
    static const std::vector<std::string> list{
        "Urlaub",          "Krankheit",  "Fortbildung",   "Dienstreise",
        "Privater Termin", "Homeoffice", "keine Angaben",
    };
    return list;
}

const std::vector<std::pair<std::string, std::string>>& reason_colors() {
    static const std::vector<std::pair<std::string, std::string>> map{
        {"Urlaub", "#f39c12"},      {"keine Angaben", "#f39c12"}, {"Privater Termin", "#f39c12"},
        {"Krankheit", "#e74c3c"},   {"Homeoffice", "#3498db"},    {"Fortbildung", "#9b59b6"},
        {"Dienstreise", "#9b59b6"},
    };
    return map;
}

std::optional<std::string> reason_color(std::string_view reason) {
    for (const auto& [name, color] : reason_colors()) {
        if (name == reason) return color;
    }
    return std::nullopt;
}

const std::array<std::string_view, 13>& german_months() {
    static constexpr std::array<std::string_view, 13> months{
        "",     "Januar", "Februar",   "März",    "April",    "Mai",      "Juni",
        "Juli", "August", "September", "Oktober", "November", "Dezember",
    };
    return months;
}

const std::array<std::string_view, 7>& german_days_short() {
    static constexpr std::array<std::string_view, 7> days{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return days;
}

}  // namespace merido::core
