#pragma once
// The fixed cast of the demo company.
#include <string>
#include <string_view>
#include <vector>

namespace merido::tools {

struct DemoTeam {
    std::string_view name;
    // Teams made in the program have no colour; the demo gives them one so that the workshop
    // calendar shows its teams apart.
    std::string_view color;
};

struct DemoArea {
    std::string_view label;
    std::vector<DemoTeam> teams;
};

struct DemoDepartment {
    std::string_view name;
    std::string_view color;
};

struct DemoPerson {
    std::string_view first_name;
    std::string_view last_name;
    std::string_view role;
    // Office staff: a department name. Workshop staff and managers: "".
    std::string_view department;
    // Index into demo_areas(), -1 for office staff.
    int area;
    // Index into the area's teams, -1 for none (managers, office staff).
    int team;
};

const std::vector<DemoDepartment>& demo_departments();
const std::vector<DemoArea>& demo_areas();
// The administrator first, then the managers, then the employees.
const std::vector<DemoPerson>& demo_people();

// "vorname.nachname" in ASCII: umlauts and ß spelled out, lower case.
std::string demo_username(const DemoPerson& person);

// A further employee, so that the calendars and the list view show a company of some size.
struct DemoCrowdMember {
    std::string real_name;
    std::string username;    // "vorname.nachname.N": never one of the cast's names
    std::string_view department;  // office staff; "" for workshop staff
    int area;                // as DemoPerson
    int team;
};

// `count` employees with distinct names, spread over the departments and the workshop teams;
// the same count gives the same crowd.
std::vector<DemoCrowdMember> demo_crowd(std::size_t count);

}  // namespace merido::tools
