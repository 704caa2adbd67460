// The calendar screen's department, group and team filters: restored from the settings file
// when the screen is built, remembered on every change.
#include <algorithm>
#include <cstdint>
#include <map>

#include "app/absence_manager.h"
#include "core/calendar_filter_options.h"
#include "core/vocabulary.h"
#include "settings/config_manager.h"

namespace merido {
namespace {

// admin_key holds this until an admin_key row arrives; group keys are compared with it, so with no
// such row only a key equal to this text is skipped.
constexpr const char* kNoAdminKey = "ADMIN-KEY-NOT-FOUND";

// One team row from the options statement; the id decides between teams that share a name.
struct FilterTeam {
    std::string manager_key;
    std::string name;
    std::int64_t id = 0;
};

// Linear search, used to check that a remembered choice is still one of the box's entries.
bool contains(const std::vector<std::string>& entries, const std::string& text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
}

}  // namespace

// Without a logged-in user the fallback comes back unchanged; otherwise the per-user setting under
// key, with the fallback as its default.
std::string AbsenceManager::remembered_filter(const std::string& key,
                                              std::string_view fallback) const {
    if (!current_user) return std::string(fallback);
    return config_manager->get_user_setting(current_user->username, key, std::string(fallback));
}

// With no logged-in user nothing is stored, and the choice lasts only until the screen is rebuilt.
void AbsenceManager::remember_filter(const std::string& key, const std::string& value) {
    if (!current_user) return;
    try {
        config_manager->set_user_setting(current_user->username, key, value);
    } catch (const std::exception& e) {
        // The filter applies all the same; only remembering it failed, which the user learns
        // the way every handler error is reported.
        root.report_background_error(e.what());
    }
}

// Needs a group: with no manager key, or no team of that name under it, the result is nullopt.
// ORDER BY id LIMIT 1 takes the lowest id, the same rule restore_calendar_filters uses for
// same-named teams.
std::optional<std::int64_t> AbsenceManager::find_filter_team(const std::string& name) {
    if (!cal_filter_manager_key) return std::nullopt;
    db_execute(
        "SELECT id FROM manager_departments WHERE manager_key = $1 AND name = $2 AND "
        "company_key = $3 ORDER BY id LIMIT 1",
        {*cal_filter_manager_key, name, company_key});
    const auto row = fetchone();
    if (!row) return std::nullopt;
    return row->integer(0);
}

// The boxes must already exist; an empty widget name means that box is not on this calendar, and
// with neither box nothing is queried.
void AbsenceManager::restore_calendar_filters() {
    const bool departments = !dept_combo.empty();
    const bool groups = !group_combo.empty();
    if (!departments && !groups) return;

    // Every box's entries in one statement, so the screen costs the same however many people,
    // groups and teams the company has.
    db_execute(core::calendar_filter_options_statement(departments, groups), {company_key});
    std::vector<std::string> department_names{std::string(core::ALL_DEPARTMENTS)};
    std::string admin_key(kNoAdminKey);
    std::vector<std::string> used_keys;
    std::map<std::string, std::string> labels;
    std::vector<FilterTeam> teams;
    // Column 0 tags each row's kind, and each kind fills its own collection.
    for (const auto& row : fetchall()) {
        switch (static_cast<core::FilterOptionKind>(row.integer(0))) {
            case core::FilterOptionKind::department:
                department_names.push_back(row.text(1));
                break;
            case core::FilterOptionKind::admin_key:
                admin_key = row.text(1);
                break;
            case core::FilterOptionKind::group_key:
                used_keys.push_back(row.text(1));
                break;
            case core::FilterOptionKind::key_label:
                // A repeated key: the last row wins.
                labels[row.text(1)] = row.text(2);
                break;
            case core::FilterOptionKind::team:
                teams.push_back({row.text(1), row.text(2), row.integer(3)});
                break;
        }
    }

    if (departments) {
        auto chosen = remembered_filter("filter_dept", core::ALL_DEPARTMENTS);
        // A remembered department that the statement no longer returns falls back to all
        // departments.
        if (!contains(department_names, chosen)) chosen = std::string(core::ALL_DEPARTMENTS);
        cal_filter_dept = chosen;
        root.configure(dept_combo, {"-values", tk::list_obj(department_names)});
        root.call({dept_combo, "set", chosen});
    }
    // team_combo is built together with group_combo, so it exists from here on.
    if (!groups) return;

    std::vector<std::string> entries{std::string(core::ALL_GROUPS)};
    group_label_to_key.clear();
    // ALL_GROUPS maps to nullopt, meaning no manager-key filter; the team loop below and
    // find_filter_team then find nothing.
    group_label_to_key[std::string(core::ALL_GROUPS)] = std::nullopt;
    for (const auto& key : used_keys) {
        // An administrator who registered with the company's key carries it as manager key.
        if (key == admin_key) continue;
        const auto found = labels.find(key);
        // Without a label row the raw key is shown; two keys with one label add the label twice,
        // and the later key wins in group_label_to_key.
        const std::string label = found != labels.end() ? found->second : key;
        entries.push_back(label);
        group_label_to_key[label] = key;
    }
    auto group = remembered_filter("filter_group", core::ALL_GROUPS);
    if (!contains(entries, group)) group = std::string(core::ALL_GROUPS);
    // Every entry was put into group_label_to_key along with it, so this lookup never inserts.
    cal_filter_manager_key = group_label_to_key[group];
    root.configure(group_combo, {"-values", tk::list_obj(entries)});
    root.call({group_combo, "set", group});

    const auto team = remembered_filter("filter_team", core::ALL_TEAMS);
    root.call({team_combo, "set", team});
    std::vector<std::string> team_names{std::string(core::ALL_TEAMS)};
    cal_filter_team_id.reset();
    // Same-named teams resolve to the lowest id: teams named alike with ids 7 and 3 give 3.
    if (cal_filter_manager_key) {
        for (const auto& t : teams) {
            if (t.manager_key != *cal_filter_manager_key) continue;
            team_names.push_back(t.name);
            // Of teams sharing the name, the one made first.
            if (team != core::ALL_TEAMS && t.name == team &&
                (!cal_filter_team_id || t.id < *cal_filter_team_id))
                cal_filter_team_id = t.id;
        }
    }
    root.configure(team_combo, {"-values", tk::list_obj(team_names)});
}

// Returns when the team box is absent or already destroyed. An unknown label or ALL_GROUPS leaves
// only ALL_TEAMS; otherwise the group's team names follow, sorted by name.
void AbsenceManager::_reload_team_filter_options_from_group() {
    if (team_combo.empty() || !root.exists(team_combo)) return;
    std::vector<std::string> entries{std::string(core::ALL_TEAMS)};
    const auto found = group_label_to_key.find(root.call({group_combo, "get"}));
    if (found != group_label_to_key.end() && found->second) {
        db_execute(
            "SELECT name FROM manager_departments WHERE manager_key = $1 AND company_key = $2 "
            "ORDER BY name",
            {*found->second, company_key});
        for (const auto& row : fetchall()) entries.push_back(row.text(0));
    }
    root.configure(team_combo, {"-values", tk::list_obj(entries)});
}

// The department box is read and remembered on every change, whichever box fired. A group change
// resets the team, and a team change resolves its id by name. The view is redrawn last.
void AbsenceManager::_on_calendar_filter_change(const std::string& which) {
    const bool office = current_calendar == core::CALENDAR_OFFICE;
    const bool workshop = current_calendar == core::CALENDAR_WORKSHOP;
    const bool all = current_calendar == core::CALENDAR_ALL;
    if ((office || all) && !dept_combo.empty()) {
        cal_filter_dept = root.call({dept_combo, "get"});
        remember_filter("filter_dept", cal_filter_dept);
    }
    if ((workshop || all) && !group_combo.empty()) {
        if (which == "group") {
            const std::string group = root.call({group_combo, "get"});
            const auto found = group_label_to_key.find(group);
            cal_filter_manager_key =
                found != group_label_to_key.end() ? found->second : std::nullopt;
            remember_filter("filter_group", group);
            _reload_team_filter_options_from_group();
            // A team belongs to one group, so the previously chosen team no longer fits the new
            // group.
            root.call({team_combo, "set", core::ALL_TEAMS});
            cal_filter_team_id.reset();
            remember_filter("filter_team", std::string(core::ALL_TEAMS));
        } else if (which == "team") {
            const std::string team = root.call({team_combo, "get"});
            remember_filter("filter_team", team);
            cal_filter_team_id.reset();
            // With no group chosen find_filter_team gives nullopt, so the team name is remembered
            // but does not filter.
            if (team != core::ALL_TEAMS) cal_filter_team_id = find_filter_team(team);
        }
    }
    update_calendar_view();
}

}  // namespace merido
