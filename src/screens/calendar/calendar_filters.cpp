// The calendar screen's department, group and team filters: restored from the settings file
// when the screen is built, remembered on every change.
#include <algorithm>

#include "app/absence_manager.h"
#include "core/vocabulary.h"
#include "settings/config_manager.h"

namespace merido {
namespace {

constexpr const char* kNoAdminKey = "ADMIN-KEY-NOT-FOUND";

bool contains(const std::vector<std::string>& entries, const std::string& text) {
    return std::find(entries.begin(), entries.end(), text) != entries.end();
}

}  // namespace

std::string AbsenceManager::remembered_filter(const std::string& key,
                                              std::string_view fallback) const {
    if (!current_user) return std::string(fallback);
    return config_manager->get_user_setting(current_user->username, key, std::string(fallback));
}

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

void AbsenceManager::restore_calendar_filters() {
    if (!dept_combo.empty()) {
        db_execute("SELECT name FROM departments WHERE company_key = $1 ORDER BY LOWER(name)",
                   {company_key});
        std::vector<std::string> entries{std::string(core::ALL_DEPARTMENTS)};
        for (const auto& row : fetchall()) entries.push_back(row.text(0));
        auto chosen = remembered_filter("filter_dept", core::ALL_DEPARTMENTS);
        if (!contains(entries, chosen)) chosen = std::string(core::ALL_DEPARTMENTS);
        cal_filter_dept = chosen;
        root.configure(dept_combo, {"-values", tk::list_obj(entries)});
        root.call({dept_combo, "set", chosen});
    }
    if (group_combo.empty()) return;

    db_execute("SELECT admin_key FROM companies WHERE company_key = $1", {company_key});
    const auto company = fetchone();
    const std::string admin_key = company ? company->text(0) : std::string(kNoAdminKey);
    db_execute(
        "SELECT DISTINCT manager_key FROM users WHERE company_key = $1 AND "
        "COALESCE(manager_key,'') <> ''",
        {company_key});
    const auto key_rows = fetchall();
    const auto labels = get_manager_keys_map();
    std::vector<std::string> entries{std::string(core::ALL_GROUPS)};
    group_label_to_key.clear();
    group_label_to_key[std::string(core::ALL_GROUPS)] = std::nullopt;
    for (const auto& row : key_rows) {
        const std::string key = row.text(0);
        // An administrator who registered with the company's key carries it as manager key.
        if (key == admin_key) continue;
        const auto found = labels.find(key);
        const std::string label = found != labels.end() ? found->second : key;
        entries.push_back(label);
        group_label_to_key[label] = key;
    }
    auto group = remembered_filter("filter_group", core::ALL_GROUPS);
    if (!contains(entries, group)) group = std::string(core::ALL_GROUPS);
    cal_filter_manager_key = group_label_to_key[group];
    root.configure(group_combo, {"-values", tk::list_obj(entries)});
    root.call({group_combo, "set", group});

    const auto team = remembered_filter("filter_team", core::ALL_TEAMS);
    root.call({team_combo, "set", team});
    _reload_team_filter_options_from_group();
    cal_filter_team_id.reset();
    if (team != core::ALL_TEAMS) cal_filter_team_id = find_filter_team(team);
}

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
            root.call({team_combo, "set", core::ALL_TEAMS});
            cal_filter_team_id.reset();
            remember_filter("filter_team", std::string(core::ALL_TEAMS));
        } else if (which == "team") {
            const std::string team = root.call({team_combo, "get"});
            remember_filter("filter_team", team);
            cal_filter_team_id.reset();
            if (team != core::ALL_TEAMS) cal_filter_team_id = find_filter_team(team);
        }
    }
    update_calendar_view();
}

}  // namespace merido
