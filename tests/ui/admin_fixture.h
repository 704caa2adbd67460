#pragma once
// The administration windows under test: two companies in one database, rows inserted
// directly, the focused table row, and a server that refuses chosen writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "screens/admin/list_window.h"

namespace merido::test {

// Texts that must be stored and shown unchanged, and never run as Tcl or SQL.
inline const std::string kNasty = "A'\"\\ [exit] {x} $y; 5% 🏠";

// While alive, the server refuses `event` (e.g. "BEFORE UPDATE") on `table` for rows of
// `company`.
class RefusedWrite {
public:
    RefusedWrite(const std::string& table, const std::string& event,
                 const std::string& company)
        : owner_(provisioning_session("", hooks_)), name_("refuse_" + table + "_" + company), table_(table) {
        // Trigger definitions take no parameters; every text here is the test's own.
        owner_->db_execute("CREATE FUNCTION " + name_ +
                        "() RETURNS trigger LANGUAGE plpgsql AS "
                        "$f$ BEGIN RAISE EXCEPTION 'abgelehnt'; END $f$");
        const std::string row = event.find("DELETE") != std::string::npos ? "OLD" : "NEW";
        owner_->db_execute("CREATE TRIGGER " + name_ + " " + event + " ON " + table +
                        " FOR EACH ROW WHEN (" + row + ".company_key = '" + company +
                        "') EXECUTE FUNCTION " + name_ + "()");
    }
    ~RefusedWrite() {
        owner_->db_execute("DROP TRIGGER IF EXISTS " + name_ + " ON " + table_);
        owner_->db_execute("DROP FUNCTION IF EXISTS " + name_ + "()");
    }
    RefusedWrite(const RefusedWrite&) = delete;
    RefusedWrite& operator=(const RefusedWrite&) = delete;

private:
    // Triggers are the tables' owner's to create; a company's own login may not.
    TestHooks hooks_;
    std::unique_ptr<db::Session> owner_;
    std::string name_;
    std::string table_;
};

class AdminTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        other = unique_company_key("ui_other");
        start_app();
    }

    std::int64_t insert_user(const std::string& username, const std::string& real_name,
                             const db::Param& department = std::string(""),
                             const db::Param& manager_key = db::Null{},
                             const std::string& company_key = {}) {
        return add_user({.username = username,
                         .real_name = real_name,
                         .department = department,
                         .manager_key = manager_key,
                         .company_key = company_key});
    }

    std::int64_t insert_absence(std::int64_t user_id, const std::string& start,
                                const std::string& end, const std::string& reason = "Urlaub",
                                const std::string& company_key = {}) {
        db::Session& s = session_of(company_key);
        s.db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, 'Büro', $5) RETURNING id",
            {user_id, start, end, reason, company_key.empty() ? company : company_key});
        return s.fetchone()->integer(0);
    }

    std::int64_t insert_team(const std::string& key, const std::string& name,
                             const std::string& company_key = {}) {
        db::Session& s = session_of(company_key);
        s.db_execute(
            "INSERT INTO manager_departments (manager_key, name, company_key) "
            "VALUES ($1, $2, $3) RETURNING id",
            {key, name, company_key.empty() ? company : company_key});
        return s.fetchone()->integer(0);
    }

    void insert_key(const std::string& key, const db::Param& label,
                    const std::string& company_key = {}) {
        session_of(company_key)
            .db_execute("INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
                        {key, label, company_key.empty() ? company : company_key});
    }

    void insert_department(const std::string& name, const db::Param& color,
                           const std::string& company_key = {}) {
        session_of(company_key)
            .db_execute("INSERT INTO departments (name, color, company_key) VALUES ($1, $2, $3)",
                        {name, color, company_key.empty() ? company : company_key});
    }

    // Every row of a statement, null cells as "<null>", read by `company_key`'s own login (the
    // test's company when empty).
    std::vector<std::vector<std::string>> query(const std::string& sql, const db::Params& params,
                                                const std::string& company_key = {}) {
        db::Session& s = session_of(company_key);
        s.db_execute(sql, params);
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : s.fetchall()) {
            std::vector<std::string> values;
            for (const auto& cell : row.cells) values.push_back(cell.value_or("<null>"));
            rows.push_back(std::move(values));
        }
        return rows;
    }

    // Gives the table row at `index` the focus, as a click on it does.
    void focus_row(const admin::ListWindow& list, std::size_t index) {
        const auto items = tk->call_list({list.tree(), "children", ""});
        ASSERT_LT(index, items.size());
        tk->call({list.tree(), "focus", items[index]});
    }

    // Focuses the first row whose visible column `column` holds `value`.
    void focus_where(const admin::ListWindow& list, std::size_t value_index,
                     const std::string& value) {
        const auto rows = ui->table_rows(list.tree());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].at(value_index) == value) return focus_row(list, i);
        }
        ADD_FAILURE() << "no row with " << value;
    }

    std::string button(const admin::ListWindow& list, const std::string& text) {
        return ui->get("TButton", text, list.window());
    }

    std::string title(const std::string& window) { return tk->call({"wm", "title", window}); }

    // Toplevels directly below `window`.
    std::vector<std::string> child_windows(const std::string& window) {
        std::vector<std::string> result;
        for (const auto& child : tk->children(window))
            if (tk->call({"winfo", "toplevel", child}) == child) result.push_back(child);
        return result;
    }

    // The one dialog below `window`, mapped so that key events reach it.
    std::string only_child_window(const std::string& window) {
        ui->pump();
        const auto children = child_windows(window);
        EXPECT_EQ(children.size(), 1u);
        if (children.size() != 1) throw std::runtime_error("expected one dialog");
        return children[0];
    }

    std::string other;
};

}  // namespace merido::test
