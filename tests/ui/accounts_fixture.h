#pragma once
// The application with a company of its own, accounts inserted directly, and sign-in steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/password.h"
#include "settings/config_manager.h"
#include "support/app_fixture.h"

namespace merido::test {

// The password every inserted account has; hashed once per test program, since one cost-12
// hash takes about 0.2 s.
inline const std::string kPassword = "Geheim \"1\" [exit] 🏠";
inline const std::string& password_hash() {
    static const std::string hash = core::bcrypt_hash(kPassword);
    return hash;
}

struct NewUser {
    std::string username{};
    db::Param role = std::string("employee");
    db::Param real_name = std::string("Erika Muster");
    db::Param department = std::string("");
    db::Param manager_key = db::Null{};
    bool force_pw_change = false;
    db::Param password_hash = db::Bytes{test::password_hash()};
    std::string company_key{};  // the test's company when empty
};

class AccountsTest : public AppTest {
protected:
    void add_company(const std::string& key, const db::Param& name, const db::Param& admin_key) {
        provisioning_for(key).db_execute(
            "INSERT INTO companies (company_key, company_name, admin_key) VALUES ($1, $2, $3)",
            {key, name, admin_key});
    }

    std::int64_t add_user(const NewUser& u) {
        db::Session& s = session_of(u.company_key);
        s.db_execute(
            "INSERT INTO users (username, role, real_name, department, manager_key, "
            "force_pw_change, password_hash, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
            {u.username, u.role, u.real_name, u.department, u.manager_key, u.force_pw_change,
             u.password_hash, u.company_key.empty() ? company : u.company_key});
        return s.fetchone()->integer(0);
    }

    // Columns 0..7: username, real_name, password_hash, role, department, color, manager_key,
    // force_pw_change of a user name in the test's company; nullopt without such a row.
    std::optional<db::Row> user_row(const std::string& username) {
        app->db_execute(
            "SELECT username, real_name, password_hash, role, department, color, manager_key, "
            "force_pw_change FROM users WHERE username = $1 AND company_key = $2",
            {username, company});
        return app->fetchone();
    }

    // Opens the sign-in screen, types both fields and presses "Einloggen".
    void sign_in(const std::string& username, const std::string& password) {
        app->show_login();
        ui->type(app->username_entry, username);
        ui->type(app->password_entry, password);
        ui->invoke(ui->get("TButton", "Einloggen"));
        ui->pump();
    }

    bool showing_label(const std::string& text) {
        return ui->find("TLabel", text, app->content_frame).has_value();
    }

    std::string style_of(const std::string& widget) { return tk->cget(widget, "-style"); }

    // The errors and infos shown so far as "title|text".
    std::vector<std::string> messages() {
        std::vector<std::string> result;
        for (const auto& s : dialogs.shown) result.push_back(s.kind + ":" + s.title + "|" + s.text);
        return result;
    }
};

}  // namespace merido::test
