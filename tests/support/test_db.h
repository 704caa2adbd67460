#pragma once
// The test database: settings from the environment, company keys, recording hooks, a TCP proxy
// that can cut connections, and throwaway databases.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/connection_settings.h"
#include "db/session.h"

namespace merido::test {

// Settings of the server that scripts/dev-db started (MERIDO_TEST_DB_HOST, _PORT, _USER,
// _PASSWORD, _CA; database MERIDO_TEST_DB_NAME or "postgres"). Throws when they are unset.
db::ConnectionSettings test_settings();
// The login a test of `company_key` connects with. By default the company's own login, made
// once per process (row-level security binds it to that company); with
// MERIDO_TEST_DB_LOGIN=shared, or for the empty key, the shared login of test_settings(),
// which names its company in app.current_company.
db::ConnectionSettings company_settings(const std::string& company_key);
// Whether tests connect companies with their own logins (the default).
bool company_logins_in_use();
// The CA that signed nothing of the test server (MERIDO_TEST_DB_OTHER_CA).
std::string other_ca();
// prefix + "_" + random letters: every test works in its own company.
std::string unique_company_key(const std::string& prefix);
// Creates the schema in the test database once per process.
void ensure_schema();

// Thrown by TestHooks instead of ending the process.
class ConnectFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Records what the session reported.
class TestHooks {
public:
    db::SessionHooks hooks();
    const std::vector<std::string>& connect_errors() const { return state_->connect_errors; }
    int retry_failures() const { return state_->retry_failures; }
    int write_losses() const { return state_->write_losses; }

private:
    struct State {
        std::vector<std::string> connect_errors;
        int retry_failures = 0;
        int write_losses = 0;
    };
    // Shared with the hooks, which may outlive this object inside a session.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A session to the test database under `company_key` with company_settings(company_key),
// connected, with recording hooks.
std::unique_ptr<db::Session> open_session(const std::string& company_key, TestHooks& hooks);
// The same over other settings, e.g. test_settings() for the shared login or a proxy's.
std::unique_ptr<db::Session> open_session(const std::string& company_key, TestHooks& hooks,
                                          db::ConnectionSettings settings);

// A session over the shared provisioning login (test_settings(), the tables' owner) working on
// `company_key`: for what a company's own login may not do, such as writing its companies row or
// creating triggers.
std::unique_ptr<db::Session> provisioning_session(const std::string& company_key,
                                                  TestHooks& hooks);

// Forwards 127.0.0.1:port() to the test server, so a test can break the network path.
class TcpProxy {
public:
    explicit TcpProxy(const db::ConnectionSettings& target);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    // Settings that reach the server through this proxy (host stays "localhost" for TLS).
    db::ConnectionSettings settings() const;
    // Drops every forwarded connection; new ones are still accepted.
    void kill_connections();
    // Drops every connection and stops listening: the server is gone for good.
    void shut_down();
    // The next message a client sends reaches the server, but the server's answer is thrown
    // away and that connection closed: the statement ran, its answer was lost.
    void swallow_next_reply();
    // The forwarded connections go silent in both directions and stay open, as on a dead
    // network; connections made afterwards work.
    void stall();

private:
    enum class Command { kNone, kKill, kShutDown, kStop, kSwallow, kStall };
    void loop();
    void send(Command command);

    db::ConnectionSettings target_;
    int listen_fd_ = -1;
    int wake_read_ = -1;
    int wake_write_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable done_;
    Command pending_ = Command::kNone;
    bool swallow_armed_ = false;
    std::thread thread_;
};

// A database that exists only for one test, owned by the test role; dropped at destruction.
class ScratchDatabase {
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::string& name() const { return name_; }
    // test_settings() with this database.
    db::ConnectionSettings settings() const;

private:
    std::string name_;
};

}  // namespace merido::test
