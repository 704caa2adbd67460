/*
 * Holds the absence reasons and their legend colours as function-local statics, which are built on
 * the first call and then shared by reference; reason_color looks a reason up in that colour list.
 */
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
        // Exact, case-sensitive match by linear search; text outside the seven pairs yields
        // nullopt.
        if (name == reason) return color;
    }
    return std::nullopt;
}

}  // namespace merido::core
