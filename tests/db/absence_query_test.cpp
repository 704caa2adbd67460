// The calendar's absence statement against the real server.
#include "core/absence_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::core {
namespace {

// Each test writes under company keys made by unique_company_key and reads through the statement
// from build_absence_query. The main session belongs to the first company; rows for the second
// company go over a session that is opened for it only when needed.
class AbsenceQueryDbTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensure_schema(); }

    const std::string company = test::unique_company_key("aq");
    const std::string other_company = test::unique_company_key("aq_other");
    // Every session this fixture opens shares these hooks, so a test can read the retry count
    // afterwards.
    test::TestHooks hooks;
    std::unique_ptr<db::Session> session = test::open_session(company, hooks);
    std::unique_ptr<db::Session> other_session;

    // Rows of another company are written over that company's own connection.
    db::Session& writer(const std::string& owner) {
        // An empty owner stands for the fixture's own company.
        if (owner.empty() || owner == company) return *session;
        if (!other_session) other_session = test::open_session(other_company, hooks);
        return *other_session;
    }

    // The manager key and the team id go into separate columns; the new row's id comes back
    // through RETURNING.
    std::int64_t add_user(const std::string& name, const db::Param& department = db::Null{},
                          const db::Param& manager_key = db::Null{},
                          const db::Param& team = db::Null{},
                          const std::string& owner = "") {
        db::Session& s = writer(owner);
        s.db_execute(
            "INSERT INTO users (username, real_name, department, manager_key, "
            "manager_department_id, company_key) VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
            {name, name, department, manager_key, team, owner.empty() ? company : owner});
        return s.fetchone()->integer(0);
    }
    // Teams are always written under the fixture's company, and the same manager key may hold
    // several teams.
    std::int64_t add_team(const std::string& key, const std::string& name, const db::Param& color) {
        session->db_execute(
            "INSERT INTO manager_departments (manager_key, name, color, company_key) "
            "VALUES ($1, $2, $3, $4) RETURNING id",
            {key, name, color, company});
        return session->fetchone()->integer(0);
    }
    void add_department(const std::string& name, const db::Param& color,
                        const std::string& owner = "") {
        writer(owner).db_execute(
            "INSERT INTO departments (name, color, company_key) VALUES ($1, $2, $3)",
            {name, color, owner.empty() ? company : owner});
    }
    // Every absence carries the fixture's company key and goes over the fixture's session, even
    // for a user of the other company.
    void add_absence(std::int64_t user, const std::string& start, const std::string& end,
                     const std::string& reason = "Urlaub", const std::string& calendar = "Büro") {
        session->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {user, start, end, reason, calendar, company});
    }

    // The built statement's parameters are variants; each held value is appended to db::Params in
    // order so the placeholders line up.
    std::vector<db::Row> run(const std::string& start, const std::string& end,
                             const std::string& cal_type, const CalendarFilters& filters = {}) {
        const auto query = build_absence_query(start, end, company, cal_type, filters);
        db::Params params;
        for (const auto& value : query.params)
            std::visit([&params](const auto& v) { params.emplace_back(v); }, value);
        session->db_execute(query.text, params);
        return session->fetchall();
    }

    // "name start-end" of each row, sorted (the statement asks for no order).
    std::vector<std::string> found(const std::vector<db::Row>& rows) {
        std::vector<std::string> result;
        // Columns 0 to 2 are the name and the start and end dates as stored, so unpadded dates
        // show as written.
        for (const auto& row : rows) result.push_back(row.text(0) + " " + row.text(1) + "-" + row.text(2));
        std::sort(result.begin(), result.end());
        return result;
    }
    using Found = std::vector<std::string>;
};

TEST_F(AbsenceQueryDbTest, OverlapIsInclusiveAndCrossesYearEnds) {
    const auto anna = add_user("Anna");
    add_absence(anna, "20.02.2025", "01.03.2025");
    add_absence(anna, "31.03.2025", "05.04.2025");
    add_absence(anna, "27.02.2025", "28.02.2025");
    add_absence(anna, "30.12.2024", "02.01.2025");
    add_absence(anna, "5.3.2025", "6.3.2025");
    const struct {
        const char* start;
        const char* end;
        Found expected;
    } cases[] = {
        {"01.03.2025", "31.03.2025",
         {"Anna 20.02.2025-01.03.2025", "Anna 31.03.2025-05.04.2025", "Anna 5.3.2025-6.3.2025"}},
        {"01.01.2024", "31.12.2024", {"Anna 30.12.2024-02.01.2025"}},
        {"01.01.2025", "31.01.2025", {"Anna 30.12.2024-02.01.2025"}},
        {"01.06.2025", "30.06.2025", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(found(run(c.start, c.end, "Büro")), c.expected) << c.start;
    // A full 2025 window finds all five, the year-crossing one included through its end date.
    EXPECT_EQ(run("01.01.2025", "31.12.2025", "Büro").size(), 5u);
}

// Impossible days, a non-leap 29 February, foreign text, empty text, day or month 0, year 0, month
// 13, a trailing blank and a NULL start are each dropped by the statement instead of failing it.
TEST_F(AbsenceQueryDbTest, UnreadableStoredDatesAreLeftOutNotFatal) {
    const auto anna = add_user("Anna");
    add_absence(anna, "01.04.2025", "31.04.2025");   // no such day
    add_absence(anna, "29.02.2025", "03.03.2025");   // not a leap year
    add_absence(anna, "irgendwann", "02.03.2025");   // text from elsewhere
    add_absence(anna, "", "02.03.2025");
    add_absence(anna, "00.03.2025", "02.03.2025");
    add_absence(anna, "01.03.0000", "02.03.2025");
    add_absence(anna, "01.13.2025", "02.03.2025");
    add_absence(anna, "01.03.2025 ", "02.03.2025");
    add_absence(anna, "10.03.2025", "08.03.2025");   // end before start: still overlaps
    add_absence(anna, "03.03.2025", "04.03.2025");
    session->db_execute(
        "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
        "VALUES ($1, NULL, '04.03.2025', 'Urlaub', 'Büro', $2)",
        {anna, company});
    // Only the two readable rows remain, and no retry failed along the way.
    EXPECT_EQ(found(run("01.01.2025", "31.12.2025", "Büro")),
              (Found{"Anna 03.03.2025-04.03.2025", "Anna 10.03.2025-08.03.2025"}));
    EXPECT_EQ(hooks.retry_failures(), 0);
}

// Here Büro and Werkstatt each return only the absences of their own calendar, and Alle returns
// both. The filters are, in order: a home-office flag keeping only Homeoffice absences, a
// department text, a manager key and a team id. Empty text or an empty optional filters nothing,
// and all given filters must hold. The other company's person never appears.
TEST_F(AbsenceQueryDbTest, CalendarsFiltersAndCompanies) {
    const auto team_a = add_team("MK-A", "Motor", std::string("#222222"));
    // Both teams share the manager key MK-A, so the key selects Willi and Wanda and the team id
    // narrows that to Wanda.
    const auto team_b = add_team("MK-A", "Reifen", db::Null{});
    const auto office = add_user("Olga", std::string("Vertrieb"));
    const auto office_other_dept = add_user("Otto", std::string("Lager"));
    const auto workshop_a = add_user("Willi", std::string("Vertrieb"), std::string("MK-A"), team_a);
    const auto workshop_b = add_user("Wanda", db::Null{}, std::string("MK-A"), team_b);
    // Walter's group has no team, yet he still shows in the unfiltered workshop list.
    const auto workshop_c = add_user("Walter", db::Null{}, std::string("MK-C"));
    const auto stranger = add_user("Fremd", std::string("Vertrieb"), db::Null{}, db::Null{},
                                   other_company);
    add_absence(office, "03.03.2025", "03.03.2025");
    add_absence(office, "04.03.2025", "04.03.2025", "Homeoffice");
    add_absence(office_other_dept, "03.03.2025", "03.03.2025");
    add_absence(workshop_a, "03.03.2025", "03.03.2025", "Urlaub", "Werkstatt");
    add_absence(workshop_b, "03.03.2025", "03.03.2025", "Homeoffice", "Werkstatt");
    add_absence(workshop_c, "03.03.2025", "03.03.2025", "Urlaub", "Werkstatt");
    add_absence(stranger, "03.03.2025", "03.03.2025");
    // An absence row carrying this company's key still belongs to the person's company.
    const std::string a = "-03.03.2025";
    const struct {
        const char* name;
        const char* cal_type;
        CalendarFilters filters;
        Found expected;
    } cases[] = {
        {"office", "Büro", {}, {"Olga 03.03.2025" + a, "Olga 04.03.2025-04.03.2025", "Otto 03.03.2025" + a}},
        {"office dept", "Büro", {false, "Vertrieb", {}, {}},
         {"Olga 03.03.2025" + a, "Olga 04.03.2025-04.03.2025"}},
        {"office home office", "Büro", {true, "", {}, {}}, {"Olga 04.03.2025-04.03.2025"}},
        {"workshop", "Werkstatt", {}, {"Walter 03.03.2025" + a, "Wanda 03.03.2025" + a, "Willi 03.03.2025" + a}},
        {"workshop group", "Werkstatt", {false, "", std::string("MK-A"), {}},
         {"Wanda 03.03.2025" + a, "Willi 03.03.2025" + a}},
        {"workshop team", "Werkstatt", {false, "", std::string("MK-A"), team_b}, {"Wanda 03.03.2025" + a}},
        {"workshop home office", "Werkstatt", {true, "", {}, {}}, {"Wanda 03.03.2025" + a}},
        {"all", "Alle", {}, {"Olga 03.03.2025" + a, "Olga 04.03.2025-04.03.2025", "Otto 03.03.2025" + a,
                            "Walter 03.03.2025" + a, "Wanda 03.03.2025" + a, "Willi 03.03.2025" + a}},
        {"all dept and group", "Alle", {false, "Vertrieb", std::string("MK-A"), {}},
         {"Willi 03.03.2025" + a}},
        {"all home office", "Alle", {true, "", {}, {}},
         {"Olga 04.03.2025-04.03.2025", "Wanda 03.03.2025" + a}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(run("01.03.2025", "31.03.2025", c.cal_type, c.filters)), c.expected) << c.name;
}

// Columns 3 to 6 hold reason, department, team colour and department colour. The department colour
// comes only from this company's departments, so Lars's Lager, defined only by the other company,
// gets none. Without a team, the team colour is empty.
TEST_F(AbsenceQueryDbTest, ColoursComeFromTheTeamAndTheCompanysDepartment) {
    add_department("Vertrieb", std::string("#1abc9c"));
    add_department("Lager", std::string("#000001"), other_company);
    const auto team = add_team("MK-A", "Motor", std::string("#222222"));
    add_absence(add_user("Vera", std::string("Vertrieb")), "03.03.2025", "03.03.2025");
    add_absence(add_user("Lars", std::string("Lager")), "03.03.2025", "03.03.2025");
    add_absence(add_user("Nina"), "03.03.2025", "03.03.2025");
    add_absence(add_user("Theo", std::string("Vertrieb"), std::string("MK-A"), team), "03.03.2025",
                "03.03.2025", "Urlaub", "Werkstatt");
    std::map<std::string, std::vector<db::Cell>> by_name;
    // Each name occurs once in this window, so keying by name loses no row.
    for (const auto& row : run("01.03.2025", "31.03.2025", "Alle"))
        by_name[row.text(0)] = {row[3], row[4], row[5], row[6]};
    using C = std::vector<db::Cell>;
    EXPECT_EQ(by_name["Vera"], (C{"Urlaub", "Vertrieb", std::nullopt, "#1abc9c"}));
    EXPECT_EQ(by_name["Lars"], (C{"Urlaub", "Lager", std::nullopt, std::nullopt}));
    EXPECT_EQ(by_name["Nina"], (C{"Urlaub", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(by_name["Theo"], (C{"Urlaub", "Vertrieb", "#222222", "#1abc9c"}));
}

// Filter text is matched whole: the quote-laden department finds exactly Q, and Lager does not
// find Q even though Q's department begins with it.
TEST_F(AbsenceQueryDbTest, FilterTextsMatchExactlyAndRunNothing) {
    const std::string odd = "Lager \"[exec x]\" {$y}; \\ 🏠 ' OR '1'='1";
    add_absence(add_user("Q", odd), "03.03.2025", "03.03.2025");
    add_absence(add_user("R", std::string("Lager")), "03.03.2025", "03.03.2025");
    EXPECT_EQ(found(run("01.03.2025", "31.03.2025", "Büro", {false, odd, {}, {}})),
              Found{"Q 03.03.2025-03.03.2025"});
    EXPECT_EQ(found(run("01.03.2025", "31.03.2025", "Büro", {false, "Lager", {}, {}})),
              Found{"R 03.03.2025-03.03.2025"});
}

}  // namespace
}  // namespace merido::core
