/*
 * Tests the database lookups for a company's name and for manager key labels, run against the test
 * database over sessions bound to one company each. Every test gets two fresh company keys, so
 * rows from other runs and the other company's rows must not show up. get_company_name returns
 * "Unbekannt" when the company has no row, nullopt when its name is NULL, and "-" when the
 * statement itself fails. Label lookups fall back to the key when no label is found.
 */
#include <gtest/gtest.h>

#include "db/lookups.h"
#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

class LookupsTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensure_schema(); }

    // Fresh company keys per test isolate the rows each test inserts from every other test.
    const std::string company = test::unique_company_key("lk");
    const std::string other_company = test::unique_company_key("lk_other");
    test::TestHooks hooks;
    std::unique_ptr<Session> session = test::open_session(company, hooks);
    std::unique_ptr<Session> other_session = test::open_session(other_company, hooks);

    // Each row is inserted through the session of the company named as its owner.
    void add_key(const std::string& key, const Param& label, const std::string& owner) {
        (owner == company ? session : other_session)->db_execute(
            "INSERT INTO manager_keys (key, label, company_key) VALUES ($1, $2, $3)",
            {key, label, owner});
    }
};

TEST_F(LookupsTest, CompanyName) {
    EXPECT_EQ(get_company_name(*session), "Unbekannt");

    // Companies are set up over the provisioning login; a company's own login only reads.
    test::provisioning_session(other_company, hooks)
        ->db_execute("INSERT INTO companies (company_key, company_name) VALUES ($1, $2)",
                     {other_company, std::string("Andere GmbH")});
    // The other company's row is not visible to this session, so the result is still "Unbekannt".
    EXPECT_EQ(get_company_name(*session), "Unbekannt");

    auto provisioning = test::provisioning_session(company, hooks);
    provisioning->db_execute(
        "INSERT INTO companies (company_key, company_name) VALUES ($1, NULL)", {company});
    // A row whose name is NULL gives nullopt, which differs from having no row at all.
    EXPECT_EQ(get_company_name(*session), std::nullopt);

    provisioning->db_execute("UPDATE companies SET company_name = $1 WHERE company_key = $2",
                             {std::string("Müller & Söhne"), company});
    EXPECT_EQ(get_company_name(*session), "Müller & Söhne");
}

TEST(LookupsFailureTest, CompanyNameIsADashWhenTheStatementFails) {
    // A scratch database without tables makes the SELECT fail; the result is "-", and no failed
    // retry is counted.
    test::ScratchDatabase without_tables;
    test::TestHooks hooks;
    auto session = test::open_session("any", hooks, without_tables.settings());
    EXPECT_EQ(get_company_name(*session), "-");
    EXPECT_EQ(hooks.retry_failures(), 0);
}

TEST_F(LookupsTest, ManagerKeyLabel) {
    add_key("MK-LABEL", std::string("Werkstatt Nord"), company);
    add_key("MK-NULL", Null{}, company);
    add_key("MK-EMPTY", std::string(""), company);
    add_key("MK-ELSEWHERE", std::string("fremd"), other_company);

    // A null or empty key gives "-"; a NULL label, an unknown key or another company's key falls
    // back to the key itself; an empty label stays empty.
    const struct {
        std::optional<std::string> key;
        std::string expected;
    } cases[] = {
        {std::nullopt, "-"},
        {"", "-"},
        {"MK-LABEL", "Werkstatt Nord"},
        {"MK-NULL", "MK-NULL"},
        {"MK-EMPTY", ""},
        {"MK-MISSING", "MK-MISSING"},
        {"MK-ELSEWHERE", "MK-ELSEWHERE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_manager_key_label(*session, c.key), c.expected) << c.key.value_or("<null>");
    }
}

TEST_F(LookupsTest, ManagerKeysMap) {
    EXPECT_TRUE(get_manager_keys_map(*session).empty());

    add_key("MK-LABEL", std::string("Werkstatt Nord"), company);
    add_key("MK-NULL", Null{}, company);
    add_key("MK-EMPTY", std::string(""), company);
    add_key("MK-TWICE", std::string("alt"), company);
    // With the key inserted twice, the map must hold "neu", the label of the later insert.
    add_key("MK-TWICE", std::string("neu"), company);
    add_key("MK-ELSEWHERE", std::string("fremd"), other_company);

    const std::map<std::string, std::string> expected = {
        {"MK-LABEL", "Werkstatt Nord"},
        {"MK-NULL", "MK-NULL"},
        {"MK-EMPTY", ""},
        {"MK-TWICE", "neu"},
    };
    // The other company's key is absent from the map, and NULL labels map to the key itself.
    EXPECT_EQ(get_manager_keys_map(*session), expected);
}

}  // namespace
}  // namespace merido::db
