/*
 * Keeps the demo company's fixed data in function-local statics handed out by reference, and
 * derives ASCII user names from the German names. People name their department as text but their
 * area and team as indices into demo_areas(), so reordering an area or its teams moves people
 * between teams. demo_crowd builds its extra employees from two name tables without any
 * randomness, so equal counts give equal results.
 */
#include "tools/demo_people.h"

#include <cctype>
#include <iterator>

#include "core/vocabulary.h"

namespace merido::tools {

namespace {

constexpr std::string_view kAdmin = core::ROLE_ADMIN;
constexpr std::string_view kManager = core::ROLE_MANAGER;
constexpr std::string_view kEmployee = core::ROLE_EMPLOYEE;

// Lower-case ASCII spelling of a German name, so demo user names are easy to type anywhere.
std::string ascii_lower(std::string_view name) {
    // Umlauts and ß are two-byte UTF-8 sequences and are matched before the byte-wise fallback.
    // Capitals are spelled out in lower case, so "Äpfel" becomes "aepfel" and "Straße" becomes
    // "strasse".
    static constexpr std::pair<std::string_view, std::string_view> kSpelled[] = {
        {"ä", "ae"}, {"ö", "oe"}, {"ü", "ue"}, {"Ä", "ae"}, {"Ö", "oe"}, {"Ü", "ue"}, {"ß", "ss"}};
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        bool replaced = false;
        for (const auto& [from, to] : kSpelled) {
            if (name.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            // Any byte outside the table goes through std::tolower on its own.
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
            ++i;
        }
    }
    return out;
}

}  // namespace

// People and crowd members refer to these departments by name.
const std::vector<DemoDepartment>& demo_departments() {
    static const std::vector<DemoDepartment> kDepartments = {
        {"Vertrieb", "#e67e22"},
        {"Buchhaltung", "#27ae60"},
        {"Personal", "#8e44ad"},
        {"Lager", "#c0392b"},
    };
    return kDepartments;
}

const std::vector<DemoArea>& demo_areas() {
    static const std::vector<DemoArea> kAreas = {
        {"Werkstatt Nord", {{"Karosserie", "#16a085"}, {"Lackierung", "#d35400"}}},
        {"Werkstatt Süd", {{"Motor", "#2980b9"}, {"Elektrik", "#f1c40f"}, {"Reifen", "#7f8c8d"}}},
        {"Montage", {{"Vormontage", "#e84393"}, {"Endmontage", "#6c5ce7"}}},
    };
    return kAreas;
}

const std::vector<DemoPerson>& demo_people() {
    // Areas and teams are indices: an entry with area 1 and team 2 belongs to Werkstatt Süd's team
    // Reifen. Managers carry only an area, and the administrator has neither but has a department.
    static const std::vector<DemoPerson> kPeople = {
        {"Andrea", "Köhler", kAdmin, "Personal", -1, -1},
        {"Jürgen", "Höfer", kManager, "", 0, -1},
        {"Sabine", "Weiß", kManager, "", 1, -1},
        {"Klaus", "Müller", kManager, "", 2, -1},
        {"Anna", "Schäfer", kEmployee, "Vertrieb", -1, -1},
        {"Lukas", "Becker", kEmployee, "Vertrieb", -1, -1},
        {"Sophie", "Groß", kEmployee, "Vertrieb", -1, -1},
        {"Jonas", "Wöhler", kEmployee, "Buchhaltung", -1, -1},
        {"Marie", "Günther", kEmployee, "Buchhaltung", -1, -1},
        {"Felix", "Krüger", kEmployee, "Buchhaltung", -1, -1},
        {"Lea", "Schröder", kEmployee, "Personal", -1, -1},
        {"Tobias", "Jäger", kEmployee, "Personal", -1, -1},
        {"Hannah", "Fuß", kEmployee, "Lager", -1, -1},
        {"Paul", "Möller", kEmployee, "Lager", -1, -1},
        {"Emma", "Bär", kEmployee, "Lager", -1, -1},
        {"Niklas", "Kühn", kEmployee, "", 0, 0},
        {"Tim", "Schütz", kEmployee, "", 0, 0},
        {"Özlem", "Arslan", kEmployee, "", 0, 1},
        {"Florian", "Dörr", kEmployee, "", 1, 0},
        {"Jan", "Küster", kEmployee, "", 1, 0},
        {"Lena", "Brückner", kEmployee, "", 1, 1},
        {"Moritz", "Löw", kEmployee, "", 1, 2},
        {"Julia", "Schmitz", kEmployee, "", 2, 0},
        {"David", "Kröger", kEmployee, "", 2, 1},
        {"Sven", "Ruß", kEmployee, "", 2, 1},
    };
    return kPeople;
}

std::string demo_username(const DemoPerson& person) {
    // Both name parts go through the same spelling, joined by a dot: "Größe" and "Übel" would give
    // "groesse.uebel".
    return ascii_lower(person.first_name) + "." + ascii_lower(person.last_name);
}

std::vector<DemoCrowdMember> demo_crowd(std::size_t count) {
    static constexpr std::string_view kFirst[] = {
        "Alexander", "Birgit", "Christian", "Doris",   "Elias",   "Franziska", "Georg",
        "Heike",     "Ingo",   "Jana",      "Karl",    "Laura",   "Matthias",  "Nina",
        "Oliver",    "Petra",  "Ralf",      "Silke",   "Thomas",  "Ute",       "Volker",
        "Wiebke",    "Yusuf",  "Zoe"};
    static constexpr std::string_view kLast[] = {
        "Abel",   "Bauer",  "Conrad", "Dietz",  "Engel",   "Fischer", "Götz",
        "Hahn",   "Illner", "Jung",   "Keller", "Lorenz",  "Mayer",   "Neumann",
        "Ott",    "Pohl",   "Quast",  "Roth",   "Sauer",   "Thiel",   "Ulrich",
        "Vogt",   "Wagner", "Zimmermann"};
    constexpr std::size_t kFirstCount = std::size(kFirst);
    constexpr std::size_t kLastCount = std::size(kLast);
    std::vector<DemoCrowdMember> crowd;
    const auto& departments = demo_departments();
    const auto& areas = demo_areas();
    // The grid has 24 x 24 = 576 names, so a larger count yields only 576 members.
    for (std::size_t i = 0; i < count && i < kFirstCount * kLastCount; ++i) {
        // Walks the name grid diagonally, so neighbours in the list do not share a first name.
        const auto first = kFirst[i % kFirstCount];
        // With i = 24q + r, the pair is first-name index r and last-name index (q + r) mod 24,
        // which is distinct for every i below 576. For example, i = 1 and i = 24 share last-name
        // index 1 but have first-name indices 1 and 0.
        const auto last = kLast[(i / kFirstCount + i) % kLastCount];
        DemoCrowdMember member;
        member.real_name = std::string(first) + " " + std::string(last);
        // The index suffix keeps user names unique even where two ASCII spellings coincide, and
        // keeps them apart from the cast's, which carry no number.
        member.username = ascii_lower(first) + "." + ascii_lower(last) + "." + std::to_string(i);
        member.department = "";
        member.area = -1;
        member.team = -1;
        // Even indices are office staff, cycling through the departments: i = 0, 2, 4, 6 give
        // Vertrieb, Buchhaltung, Personal, Lager. Odd indices cycle through the areas by i / 2 and
        // step to the next team every six: i = 1 is area 0 team 0, and i = 7 is area 0 team 1.
        if (i % 2 == 0) {
            member.department = departments[(i / 2) % departments.size()].name;
        } else {
            member.area = static_cast<int>((i / 2) % areas.size());
            const auto& teams = areas[static_cast<std::size_t>(member.area)].teams;
            member.team = static_cast<int>((i / 6) % teams.size());
        }
        crowd.push_back(std::move(member));
    }
    return crowd;
}

}  // namespace merido::tools
