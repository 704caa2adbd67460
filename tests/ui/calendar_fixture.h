#pragma once
// The calendar screen under test: people, departments, teams and absences of the test's company,
// a signed-in user, and readers for filter boxes and grid cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accounts_fixture.h"

namespace merido::test {

class CalendarTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        start_app();
        // A fixed month, so that grids and titles do not depend on today's date.
        app->current_year = 2025;
        app->current_month = 3;
    }

    // A person of the test's company; the user name is derived from the real name.
    std::int64_t person(const std::string& name, const db::Param& department = db::Null{},
                        const db::Param& manager_key = db::Null{},
                        const db::Param& team = db::Null{}, const std::string& role = "employee") {
        NewUser user;
        user.username = "u" + std::to_string(++people_);
        user.real_name = name;
        user.department = department;
        user.manager_key = manager_key;
        user.role = role;
        const auto id = add_user(user);
        app->db_execute("UPDATE users SET manager_department_id = $1 WHERE id = $2", {team, id});
        return id;
    }

    // Signs in as the person `id` without the sign-in screen.
    void become(std::int64_t id, const std::string& role = "employee") {
        app->db_execute("SELECT username, real_name FROM users WHERE id = $1", {id});
        const auto row = app->fetchone();
        CurrentUser user;
        user.id = id;
        user.username = row->text(0);
        user.real_name = (*row)[1];
        user.role = role;
        app->current_user = user;
    }

    std::int64_t team(const std::string& key, const std::string& name,
                      const db::Param& color = db::Null{}) {
        app->db_execute(
            "INSERT INTO manager_departments (manager_key, name, color, company_key) "
            "VALUES ($1, $2, $3, $4) RETURNING id",
            {key, name, color, company});
        return app->fetchone()->integer(0);
    }
    void department(const std::string& name, const db::Param& color = db::Null{}) {
        app->db_execute("INSERT INTO departments (name, color, company_key) VALUES ($1, $2, $3)",
                        {name, color, company});
    }
    void key_label(const std::string& key, const db::Param& label) {
        app->db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
                        {key, label, company});
    }
    void absence(std::int64_t user, const std::string& start, const std::string& end,
                 const std::string& reason = "Urlaub", const std::string& calendar = "Büro") {
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {user, start, end, reason, calendar, company});
    }

    std::string remembered(const std::string& key) {
        return app->config_manager->get_user_setting(app->current_user->username, key, "<leer>");
    }
    std::vector<std::string> values(const std::string& combo) {
        return tk->call_list({combo, "cget", "-values"});
    }
    std::string shown(const std::string& combo) { return tk->call({combo, "get"}); }
    // Chooses `text` in a filter box as the user would.
    void choose(const std::string& combo, const std::string& text) {
        tk->call({combo, "set", text});
        tk->call({"event", "generate", combo, "<<ComboboxSelected>>"});
    }
    std::string title() { return ui->text(app->year_label); }

    // Month grid: the cell frame of day `day`.
    std::string month_cell(int day) {
        const auto frame = tk->children(app->grid_container).at(0);
        for (const auto& child : tk->children(frame)) {
            if (ui->widget_class(child) != "Frame") continue;
            if (ui->text(tk->children(child).at(0)) == std::to_string(day)) return child;
        }
        ADD_FAILURE() << "no day " << day;
        return {};
    }
    // Month grid: the name labels of a day, in order.
    std::vector<std::string> name_labels(int day) {
        auto children = tk->children(month_cell(day));
        children.erase(children.begin());
        return children;
    }
    std::vector<std::string> names(int day) {
        std::vector<std::string> result;
        for (const auto& label : name_labels(day)) result.push_back(ui->text(label));
        return result;
    }
    // Year grid: the label of a day of a month.
    std::string year_day(int month, int day) {
        const auto tile = tk->children(app->grid_container).at(static_cast<std::size_t>(month - 1));
        const auto days = tk->children(tile).at(1);
        return tk->children(days).at(static_cast<std::size_t>(day - 1));
    }
    std::string background(const std::string& widget) { return tk->cget(widget, "-background"); }

    // The text of the tooltip the widget shows while the pointer is over it.
    std::string tooltip(const std::string& widget) {
        ui->pump();
        tk->call({"event", "generate", widget, "<Enter>", "-x", 1, "-y", 1});
        std::string text;
        for (const auto& child : tk->children(widget)) {
            if (ui->widget_class(child) == "Toplevel") text = ui->text(tk->children(child).at(0));
        }
        tk->call({"event", "generate", widget, "<Leave>"});
        return text;
    }

    int people_ = 0;
};

}  // namespace merido::test
