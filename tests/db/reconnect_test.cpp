#include <gtest/gtest.h>

#include <functional>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

using test::TestHooks;

std::int64_t backend_pid(Session& session) {
    session.db_execute("SELECT pg_backend_pid()");
    return session.fetchone()->integer(0);
}

// Ends another connection's backend from the outside and waits until it is gone, so the next
// statement of that connection cannot slip in before the kill.
void terminate_backend(std::int64_t pid) {
    TestHooks hooks;
    auto killer = test::open_session("", hooks);
    killer->db_execute("SELECT pg_terminate_backend($1::integer, 10000)", {pid});
    ASSERT_TRUE(killer->fetchone()->boolean(0));
}

struct DropCase {
    const char* name;
    // Breaks the session's connection; gets the session's backend pid and the proxy in between.
    std::function<void(std::int64_t pid, test::TcpProxy& proxy)> drop;
};

class ConnectionDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(ConnectionDropTest, NextStatementReconnectsSilentlyWithTheCompanySetAgain) {
    test::TcpProxy proxy(test::test_settings());
    TestHooks hooks;
    const std::string company = test::unique_company_key("drop");
    auto session = test::open_session(company, hooks, proxy.settings());
    const std::int64_t before = backend_pid(*session);

    GetParam().drop(before, proxy);

    session->db_execute(
        "SELECT current_setting('app.current_company', true), pg_backend_pid() "
        "FROM generate_series(1, 3)");
    const std::vector<Row> rows = session->fetchall();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], company);
    EXPECT_NE(rows[0].integer(1), before);
    EXPECT_TRUE(hooks.connect_errors().empty());
    EXPECT_EQ(hooks.retry_failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ConnectionDropTest,
                         ::testing::Values(DropCase{"BackendTerminated",
                                                    [](std::int64_t pid, test::TcpProxy&) {
                                                        terminate_backend(pid);
                                                    }},
                                           DropCase{"NetworkCut",
                                                    [](std::int64_t, test::TcpProxy& proxy) {
                                                        proxy.kill_connections();
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReconnectTest, ServerGoneForGoodReportsTheConnectFailure) {
    test::TcpProxy proxy(test::test_settings());
    TestHooks hooks;
    auto session = test::open_session("gone", hooks, proxy.settings());

    proxy.shut_down();

    EXPECT_THROW(session->db_execute("SELECT 1"), test::ConnectFailed);
    ASSERT_EQ(hooks.connect_errors().size(), 1u);
    EXPECT_FALSE(hooks.connect_errors()[0].empty());
    EXPECT_EQ(hooks.retry_failures(), 0);
    EXPECT_EQ(session->raw_connection(), nullptr);
}

TEST(ReconnectTest, StatementFailingAgainAfterReconnectIsReportedOnceAndLeavesNoRows) {
    TestHooks hooks;
    auto session = test::open_session(test::unique_company_key("retry"), hooks);

    // The statement ends its own backend, on the first connection and on the repaired one.
    EXPECT_THROW(session->db_execute("SELECT pg_terminate_backend(pg_backend_pid())"),
                 StatementNotRun);

    EXPECT_EQ(hooks.retry_failures(), 1);
    EXPECT_TRUE(hooks.connect_errors().empty());
    EXPECT_THROW(session->fetchone(), NoResultError);
    EXPECT_THROW(session->fetchall(), NoResultError);

    // The session is still usable: the next statement repairs the connection again.
    session->db_execute("SELECT 42");
    EXPECT_EQ(session->fetchone()->integer(0), 42);
}

}  // namespace
}  // namespace merido::db
