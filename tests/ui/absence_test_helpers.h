#pragma once
// The absence screens under test: a signed-in user of the test's company, stored rows, clicks
// on day cells, and a count of the statements sent to the server.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/statement_counter.h"

namespace merido::test {

// While alive, the server refuses to insert an absence of `company` that starts on `start`.
class RefusedStart {
public:
    RefusedStart(const std::string& company, const std::string& start)
        : owner_(provisioning_session("", hooks_)), name_("refuse_" + company) {
        // Trigger definitions take no parameters; both texts are the test's own.
        owner_->db_execute("CREATE FUNCTION " + name_ +
                        "() RETURNS trigger LANGUAGE plpgsql AS "
                        "$f$ BEGIN RAISE EXCEPTION 'Tag abgelehnt'; END $f$");
        owner_->db_execute("CREATE TRIGGER " + name_ +
                        " BEFORE INSERT ON absences FOR EACH ROW WHEN (NEW.company_key = '" +
                        company + "' AND NEW.start_date = '" + start + "') EXECUTE FUNCTION " +
                        name_ + "()");
    }
    ~RefusedStart() {
        owner_->db_execute("DROP TRIGGER IF EXISTS " + name_ + " ON absences");
        owner_->db_execute("DROP FUNCTION IF EXISTS " + name_ + "()");
    }
    RefusedStart(const RefusedStart&) = delete;
    RefusedStart& operator=(const RefusedStart&) = delete;

private:
    // Triggers are the tables' owner's to create; a company's own login may not.
    TestHooks hooks_;
    std::unique_ptr<db::Session> owner_;
    std::string name_;
};

class AbsenceTest : public AppTest {
protected:
    // Inserts a user of the test's company and signs them in without the sign-in screen.
    std::int64_t sign_in_as(const std::string& role, const std::string& username = "erika") {
        app->db_execute(
            "INSERT INTO users (username, real_name, role, company_key) "
            "VALUES ($1, $2, $3, $4) RETURNING id",
            {username, std::string("Erika Muster"), role, company});
        CurrentUser user;
        user.id = app->fetchone()->integer(0);
        user.real_name = "Erika Muster";
        user.role = role;
        user.username = username;
        app->current_user = user;
        return user.id;
    }

    void insert_absence(std::int64_t user_id, const std::string& start, const std::string& end,
                        const std::string& reason = "Urlaub",
                        const std::string& calendar = "Büro") {
        app->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {user_id, start, end, reason, calendar, company});
    }

    // start, end, reason, calendar, company of the user's rows in insertion order.
    std::vector<std::vector<std::string>> stored(std::int64_t user_id) {
        app->db_execute(
            "SELECT start_date, end_date, reason, calendar, company_key FROM absences "
            "WHERE user_id = $1 ORDER BY id",
            {user_id});
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : app->fetchall()) {
            rows.push_back({row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)});
        }
        return rows;
    }

    // The plain label showing `day` in a day grid.
    std::string day_cell(const std::string& grid, int day) {
        for (const auto& cell : ui->find_all("Label", grid)) {
            if (ui->text(cell) == std::to_string(day)) return cell;
        }
        ADD_FAILURE() << "no day " << day << " in " << grid;
        throw std::runtime_error("day cell not found");
    }

    // Button events reach only mapped windows, so pending geometry is settled first.
    void click(const std::string& widget) {
        ui->pump();
        tk->call({"event", "generate", widget, "<Button-1>"});
        ui->pump();
    }

    std::string background(const std::string& widget) { return tk->cget(widget, "-background"); }

    std::vector<std::string> texts_of(const std::vector<std::vector<std::string>>& rows,
                                      std::size_t column) {
        std::vector<std::string> result;
        for (const auto& row : rows) result.push_back(row.at(column));
        return result;
    }
};

}  // namespace merido::test
