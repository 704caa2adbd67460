#pragma once
// The manager tools under test: a signed-in manager of an area, its teams and people.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "absence_test_helpers.h"

namespace merido::test {

class ManagerTest : public AbsenceTest {
protected:
    static constexpr const char* kArea = "AREA-1";

    // Starts the application with a manager of kArea signed in; returns the manager's id.
    std::int64_t start_as_manager(std::optional<std::string> key = std::string(kArea),
                                  std::optional<std::string> department = std::string("Technik")) {
        start_app();
        const auto id = sign_in_as("manager", "chefin");
        app->current_user->manager_key = key;
        app->current_user->department = department;
        app->db_execute("UPDATE users SET manager_key = $1 WHERE id = $2",
                        {key ? db::Param(*key) : db::Param(db::Null{}), id});
        return id;
    }

    std::int64_t add_team(const std::string& name, const std::string& key = kArea) {
        app->db_execute(
            "INSERT INTO manager_departments (manager_key, name, company_key) "
            "VALUES ($1, $2, $3) RETURNING id",
            {key, name, company});
        return app->fetchone()->integer(0);
    }

    std::int64_t add_person(const std::string& real_name, std::optional<std::int64_t> team = {},
                            const std::string& key = kArea) {
        static int counter = 0;
        app->db_execute(
            "INSERT INTO users (username, real_name, role, manager_key, manager_department_id, "
            "company_key) VALUES ($1, $2, 'employee', $3, $4, $5) RETURNING id",
            {"person" + std::to_string(++counter), real_name, key,
             team ? db::Param(*team) : db::Param(db::Null{}), company});
        return app->fetchone()->integer(0);
    }

    // A top-level window opened by `action` that was not there before.
    template <typename Action>
    std::string opened_window(Action action) {
        const auto before = ui->toplevels();
        action();
        ui->pump();
        for (const auto& top : ui->toplevels()) {
            if (std::find(before.begin(), before.end(), top) == before.end()) return top;
        }
        ADD_FAILURE() << "no window opened";
        return {};
    }

    std::vector<std::string> messages() {
        std::vector<std::string> result;
        for (const auto& s : dialogs.shown) result.push_back(s.kind + ":" + s.title + "|" + s.text);
        return result;
    }

    // Names that must show as text and run nothing anywhere.
    static std::vector<std::string> hostile_names() {
        return {"O'Brien \"x\" \\ [exit 3] {a} $env(HOME); 100% 🏠", "Anna [exec rm -rf ~] {"};
    }
};

}  // namespace merido::test
