/*
 * Checks that a session connects only over verified TLS, and that the normal test connection
 * really is encrypted. Each refusal case starts from test_settings() and changes one setting. It
 * then expects connect_db() to throw ConnectFailed, exactly one recorded error containing the
 * case's text, and no raw connection left behind. PlainServer listens on a loopback port as a
 * server without TLS would. It runs its accept loop on its own thread and counts its answers, so a
 * test can tell that the client really reached it.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "db/session.h"
#include "support/test_db.h"

namespace merido::db {
namespace {

// A server that answers every SSLRequest with 'N' ("no TLS here"), as a plain-text server would.
class PlainServer {
public:
    // Binding with sin_port left at zero lets the system pick a free loopback port; getsockname
    // then writes the chosen port back into addr.
    PlainServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("PlainServer: cannot listen");
        }
        port_ = ntohs(addr.sin_port);
        // The thread starts last, once fd_ listens and port_ is set, because serve() reads fd_ at
        // once.
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ is set before shutdown so that the accept that shutdown wakes fails and serve()
    // returns; join comes before close so the thread never touches a closed descriptor.
    ~PlainServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    int answered() const { return answered_; }

private:
    void serve() {
        while (!stop_) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            // The PostgreSQL SSLRequest is eight bytes. MSG_WAITALL waits for all of them, and a
            // shorter read gets no answer and is not counted.
            char request[8];
            if (::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request) {
                (void)::send(client, "N", 1, MSG_NOSIGNAL);
                ++answered_;
            }
            // Wait for the client to give up before closing.
            char rest[64];
            while (::recv(client, rest, sizeof rest, 0) > 0) {
            }
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    // Both atomics are written by the server thread and read by the test thread.
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

// name becomes the test's suffix, change edits the settings for this case, and error_part must
// appear in the reported connect error.
struct RefusalCase {
    const char* name;
    std::function<void(ConnectionSettings&)> change;
    const char* error_part;
};

class TlsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TlsRefusalTest, RefusesAndReportsTheDriverText) {
    ConnectionSettings settings = test::test_settings();
    GetParam().change(settings);
    test::TestHooks hooks;
    Session session(settings, "refused", hooks.hooks());

    EXPECT_THROW(session.connect_db(), test::ConnectFailed);

    // Exactly one error shows that the failure was reported once through the hooks.
    ASSERT_EQ(hooks.connect_errors().size(), 1u);
    EXPECT_NE(hooks.connect_errors()[0].find(GetParam().error_part), std::string::npos)
        << hooks.connect_errors()[0];
    EXPECT_EQ(session.raw_connection(), nullptr);
}

// NameMismatch connects by IP address so the certificate's host name cannot match. The
// socket-directory and empty-host cases expect an error mentioning TLS, since those targets would
// otherwise be reached without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TlsRefusalTest,
    ::testing::Values(
        RefusalCase{"NameMismatch", [](ConnectionSettings& s) { s.host = "127.0.0.1"; },
                    "does not match host name"},
        RefusalCase{"UnknownCa", [](ConnectionSettings& s) { s.ca_file = test::other_ca(); },
                    "certificate verify failed"},
        RefusalCase{"MissingCaFile",
                    [](ConnectionSettings& s) { s.ca_file = "/nonexistent/ca.crt"; },
                    "/nonexistent/ca.crt"},
        RefusalCase{"UnixSocketHost", [](ConnectionSettings& s) { s.host = "/tmp"; }, "TLS"},
        RefusalCase{"EmptyHost", [](ConnectionSettings& s) { s.host = ""; }, "TLS"},
        // libpq would fall through to the socket once the first host fails.
        RefusalCase{"HostListWithSocket", [](ConnectionSettings& s) { s.host += ",/tmp"; }, "TLS"},
        RefusalCase{"HostListWithEmptyEntry", [](ConnectionSettings& s) { s.host += ","; }, "TLS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TlsTest, PlainServerIsRefused) {
    PlainServer plain;
    ConnectionSettings settings = test::test_settings();
    settings.port = std::to_string(plain.port());
    test::TestHooks hooks;
    Session session(settings, "plain", hooks.hooks());

    EXPECT_THROW(session.connect_db(), test::ConnectFailed);

    ASSERT_EQ(hooks.connect_errors().size(), 1u);
    EXPECT_NE(hooks.connect_errors()[0].find("SSL was required"), std::string::npos)
        << hooks.connect_errors()[0];
    // At least one answer proves the refusal followed the server's 'N', not a failure to reach it.
    EXPECT_GE(plain.answered(), 1);
    EXPECT_EQ(session.raw_connection(), nullptr);
}

TEST(TlsTest, ConnectionIsEncrypted) {
    test::TestHooks hooks;
    auto session = test::open_session("", hooks);
    // pg_stat_ssl holds one row per backend; filtering on pg_backend_pid() picks this session's
    // own.
    session->db_execute("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
    EXPECT_TRUE(session->fetchone()->boolean(0));
}

}  // namespace
}  // namespace merido::db
