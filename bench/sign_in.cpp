// Sign-in to dashboard drawn, per role: the whole step, the bcrypt check alone, and the
// statements sent to the server (counted from libpq's protocol trace).
// Needs a display (xvfb-run) and the database named by the MERIDO_TEST_DB_* variables.
#include <libpq-fe.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/absence_manager.h"
#include "core/password.h"
#include "support/bench_env.h"
#include "support/statement_counter.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
// With 15 samples, median() returns the eighth smallest.
constexpr int kRounds = 15;
const std::string kPassword = "bench-Passwort-1";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts a copy. For an even count it takes the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    merido::test::ensure_schema();
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    std::random_device rd;
    // A fresh random directory, so the settings written by a sign-in stay out of any real
    // settings.
    const auto settings_dir =
        std::filesystem::temp_directory_path() / ("merido-bench-" + std::to_string(rd()));
    merido::AppEnvironment env =
        merido::test::bench_environment(dialogs, merido::test::unique_company_key("bench_signin"));
    env.settings_dir = settings_dir;
    merido::AbsenceManager app(root, env);
    const std::string& company = app.company_key;

    // One hash serves all three users, so all of them share kPassword.
    const std::string hash = merido::core::bcrypt_hash(kPassword);
    app.db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ('MK', 'Nord', $1)",
                   {company});
    for (const char* role : {"employee", "manager", "admin"}) {
        // $1 is both username and role, so the user named "employee" has the role employee.
        app.db_execute(
            "INSERT INTO users (username, real_name, password_hash, role, manager_key, "
            "company_key) VALUES ($1, 'Bench', $2, $1, 'MK', $3)",
            {std::string(role), merido::db::Bytes{hash}, company});
    }

    std::vector<double> bcrypt;
    // The check alone is timed here, so its median can be subtracted from each sign-in below.
    for (int i = 0; i < kRounds; ++i) {
        auto start = Clock::now();
        merido::core::bcrypt_verify(kPassword, hash);
        bcrypt.push_back(ms_since(start));
    }
    const double bcrypt_ms = median(bcrypt);
    std::printf("bcrypt check alone (cost %d): median %.1f ms\n", merido::core::bcrypt_cost(hash),
                bcrypt_ms);

    int status = 0;
    for (const char* role : {"employee", "manager", "admin"}) {
        std::vector<double> total;
        int statements = 0;
        for (int i = 0; i < kRounds; ++i) {
            app.show_login();
            root.call({app.username_entry, "insert", 0, role});
            root.call({app.password_entry, "insert", 0, kPassword});
            // Draws the login screen before counting and timing start, so its statements stay out
            // of the figures.
            root.update();
            merido::test::StatementCounter counter(app.session().raw_connection());
            auto start = Clock::now();
            app.authenticate();
            root.update();  // the dashboard drawn
            total.push_back(ms_since(start));
            // Only the last round's count is kept.
            statements = counter.count();
        }
        const double step = median(total);
        std::printf(
            "%-8s sign-in to dashboard drawn: median %.1f ms, without the bcrypt check "
            "%.1f ms, %d statement(s)\n",
            role, step, step - bcrypt_ms, statements);
        // Fails when any dialog has been shown, when no user is signed in, when more than two
        // statements were sent, or when the sign-in without the bcrypt check took 60 ms or more.
        if (!dialogs.shown.empty() || !app.current_user || statements > 2 ||
            step - bcrypt_ms >= 60.0)
            status = 1;
    }

    // Users are deleted first, then the manager key, both by this run's company key.
    app.db_execute("DELETE FROM users WHERE company_key = $1", {company});
    app.db_execute("DELETE FROM manager_keys WHERE company_key = $1", {company});
    std::filesystem::remove_all(settings_dir);
    return status;
}
