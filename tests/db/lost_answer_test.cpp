// Statements whose answer never came: a read is repeated on a new connection, a write is not,
// because the server may have applied it already.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include <libpq-fe.h>

#include "db/session.h"
#include "db/transaction.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

using namespace std::chrono_literals;
using test::TestHooks;

class LostAnswerTest : public ::testing::Test {
public:
    void SetUp() override {
        test::ensure_schema();
        session = test::open_session(company, hooks, proxy.settings());
        session->set_answer_limit(1500ms);
    }

    std::int64_t stored_rows() {
        auto direct = test::open_session(company, direct_hooks);
        direct->db_execute("SELECT count(*) FROM absences WHERE company_key = $1", {company});
        return direct->fetchone()->integer(0);
    }

    std::int64_t backend_pid() {
        session->db_execute("SELECT pg_backend_pid()");
        return session->fetchone()->integer(0);
    }

    void insert() {
        session->db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES (1, '01.02.2026', '01.02.2026', 'Urlaub', 'Büro', $1)",
            {company});
    }

    const std::string company = test::unique_company_key("lost");
    test::TcpProxy proxy{test::test_settings()};
    TestHooks hooks;
    TestHooks direct_hooks;
    std::unique_ptr<Session> session;
};

// Each way of losing the answer, for a read and for a write.
struct LossCase {
    const char* name;
    std::function<void(LostAnswerTest&)> lose;
};

class LostAnswerWays : public LostAnswerTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LostAnswerWays, WriteIsReportedAsNotRunAndStoredAtMostOnce) {
    GetParam().lose(*this);
    EXPECT_THROW(insert(), StatementNotRun);
    EXPECT_EQ(hooks.write_losses(), 1);
    EXPECT_EQ(hooks.retry_failures(), 0);
    EXPECT_LE(stored_rows(), 1);
    // The connection is repaired already: the screen's reload works at once.
    session->db_execute("SELECT current_setting('app.current_company', true)");
    EXPECT_EQ(session->fetchone()->text(0), company);
}

TEST_P(LostAnswerWays, ReadIsRepeatedOnANewConnectionWithoutABox) {
    const std::int64_t before = backend_pid();
    GetParam().lose(*this);
    session->db_execute("SELECT pg_backend_pid(), current_setting('app.current_company', true)");
    const auto row = session->fetchone();
    ASSERT_TRUE(row);
    EXPECT_NE(row->integer(0), before);
    EXPECT_EQ(row->text(1), company);
    EXPECT_EQ(hooks.write_losses(), 0);
    EXPECT_EQ(hooks.retry_failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostAnswerWays,
    ::testing::Values(
        // The server ran the statement; the connection broke before the answer came back.
        LossCase{"AnswerSwallowed", [](LostAnswerTest& t) { t.proxy.swallow_next_reply(); }},
        // Nothing moves and nothing closes, as on a dead network: the answer limit ends it.
        LossCase{"NetworkSilent", [](LostAnswerTest& t) { t.proxy.stall(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LostAnswerTest, SwallowedInsertRanOnceOnTheServer) {
    proxy.swallow_next_reply();
    EXPECT_THROW(insert(), StatementNotRun);
    EXPECT_EQ(stored_rows(), 1);
}

TEST_F(LostAnswerTest, WriteAfterTheBackendEndedWhileIdleIsSentOnceWithoutABox) {
    const std::int64_t pid = backend_pid();
    {
        auto killer = test::open_session("", direct_hooks);
        killer->db_execute("SELECT pg_terminate_backend($1::integer, 10000)", {pid});
    }
    // The program sat idle: the backend's goodbye and the closed socket have arrived through
    // the proxy before the next statement.
    pollfd fd{PQsocket(session->raw_connection()), POLLIN, 0};
    ASSERT_EQ(::poll(&fd, 1, 5000), 1);
    std::this_thread::sleep_for(200ms);
    insert();
    EXPECT_EQ(stored_rows(), 1);
    EXPECT_EQ(hooks.write_losses(), 0);
    EXPECT_EQ(hooks.retry_failures(), 0);
}

TEST_F(LostAnswerTest, StoppedBackendIsCancelledAndAReadRepeatedOnANewOne) {
    const std::int64_t pid = backend_pid();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    std::optional<Row> row;
    try {
        session->db_execute("SELECT pg_backend_pid()");
        row = session->fetchone();
    } catch (...) {
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        throw;
    }
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(row);
    EXPECT_NE(row->integer(0), pid);
    EXPECT_EQ(hooks.retry_failures(), 0);
}

TEST_F(LostAnswerTest, LossInsideATransactionIsNotRepeatedAndAppliesNothing) {
    {
        Transaction tx(*session);
        insert();
        proxy.kill_connections();
        EXPECT_THROW(insert(), StatementNotRun);
        EXPECT_FALSE(session->in_transaction());
    }
    EXPECT_EQ(stored_rows(), 0);
    EXPECT_EQ(hooks.retry_failures(), 1);
}

TEST_F(LostAnswerTest, TransactionLeftByAnErrorIsRolledBack) {
    try {
        Transaction tx(*session);
        insert();
        session->db_execute("SELECT 1/0");
        tx.commit();
        FAIL() << "the division should have failed";
    } catch (const DbError&) {
    }
    EXPECT_FALSE(session->in_transaction());
    EXPECT_EQ(stored_rows(), 0);
    {
        Transaction tx(*session);
        insert();
        insert();
        tx.commit();
    }
    EXPECT_EQ(stored_rows(), 2);
}

TEST_F(LostAnswerTest, ConnectionNoticesADeadNetworkWithinSeconds) {
    // Keepalives and the TCP user timeout are what notice a peer that vanished without a word.
    std::map<std::string, std::string> options;
    PQconninfoOption* info = PQconninfo(session->raw_connection());
    for (PQconninfoOption* o = info; o->keyword != nullptr; ++o) {
        if (o->val != nullptr) options[o->keyword] = o->val;
    }
    PQconninfoFree(info);
    EXPECT_EQ(options["keepalives"], "1");
    EXPECT_EQ(options["keepalives_idle"], "5");
    EXPECT_EQ(options["keepalives_interval"], "2");
    EXPECT_EQ(options["keepalives_count"], "3");
    EXPECT_EQ(options["tcp_user_timeout"], "15000");
    EXPECT_EQ(options["connect_timeout"], "10");
}

}  // namespace
}  // namespace merido::db
