/*
 * Reaches the test database described by the MERIDO_TEST_DB_* environment variables and builds
 * helpers on it. These include per-company logins cached for the process, a one-time schema setup,
 * sessions wired to TestHooks, and throwaway scratch databases. TcpProxy is a loopback relay that
 * tests order to drop, swallow or stall traffic. Its poll loop runs on its own thread; other
 * threads hand it one command at a time through mutex_, a wake pipe and done_, and send() blocks
 * until the loop has acted.
 */
#include "support/test_db.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <tuple>
#include <utility>

#include "db/schema.h"
#include "db/tenants.h"

namespace merido::test {

namespace {

// An empty value counts as unset. With a null fallback the variable is required, and its absence
// throws.
std::string env_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
    if (fallback != nullptr) return fallback;
    throw std::runtime_error(std::string(name) +
                             " is not set: start the test database with scripts/dev-db and "
                             "source its env file");
}

std::string random_letters(std::size_t n) {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // sizeof counts the terminating NUL, so minus 2 gives the last index: 36 characters, picks 0
    // to 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += kAlphabet[pick(device)];
    return out;
}

// Used for owner and admin sessions made outside TestHooks: a connect failure throws, and a failed
// retry is ignored.
db::SessionHooks throwing_hooks() {
    db::SessionHooks hooks;
    hooks.on_connect_failed = [](const std::string& e) { throw ConnectFailed(e); };
    hooks.on_retry_failed = [] {};
    return hooks;
}

// Repeats send until every byte is out, because one send may take only part. MSG_NOSIGNAL turns a
// closed peer into an error return instead of SIGPIPE, and on error the rest is dropped.
void write_all(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= n;
    }
}

// Tries each resolved address in turn and keeps the first that connects; it returns -1 if
// resolution or every connect fails.
int connect_to(const db::ConnectionSettings& target) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), target.port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

}  // namespace

// Every value but the database name is required.
db::ConnectionSettings test_settings() {
    db::ConnectionSettings s;
    s.host = env_or("MERIDO_TEST_DB_HOST", nullptr);
    s.port = env_or("MERIDO_TEST_DB_PORT", nullptr);
    s.user = env_or("MERIDO_TEST_DB_USER", nullptr);
    s.password = env_or("MERIDO_TEST_DB_PASSWORD", nullptr);
    s.ca_file = env_or("MERIDO_TEST_DB_CA", nullptr);
    s.database = env_or("MERIDO_TEST_DB_NAME", "postgres");
    return s;
}

// Only the value "shared" turns company logins off; unset means "company".
bool company_logins_in_use() {
    return env_or("MERIDO_TEST_DB_LOGIN", "company") != "shared";
}

// An empty key, or shared logins, gives the owner's settings unchanged. Otherwise each company's
// login is created once per process through a short-lived owner session and cached under a mutex,
// so later calls reuse its name and password. The schema must exist before a login can be made.
db::ConnectionSettings company_settings(const std::string& company_key) {
    db::ConnectionSettings settings = test_settings();
    if (company_key.empty() || !company_logins_in_use()) return settings;
    ensure_schema();
    static std::mutex mutex;
    static std::map<std::string, db::CompanyLogin> logins;
    const std::lock_guard lock(mutex);
    auto found = logins.find(company_key);
    if (found == logins.end()) {
        db::Session owner(settings, "", throwing_hooks());
        owner.connect_db();
        found = logins.emplace(company_key, db::create_company_login(owner, company_key)).first;
    }
    settings.user = found->second.name;
    settings.password = found->second.password;
    return settings;
}

std::string other_ca() { return env_or("MERIDO_TEST_DB_OTHER_CA", nullptr); }

std::string unique_company_key(const std::string& prefix) {
    return prefix + "_" + random_letters(12);
}

void ensure_schema() {
    // A function-local static runs its initializer once, even under threads; if the initializer
    // throws, the next call tries again.
    static const bool done = [] {
        db::Session session(test_settings(), "", throwing_hooks());
        session.connect_db();
        db::init_db(session);
        return true;
    }();
    (void)done;
}

// All three hooks capture state_, so every session made from these hooks records into the same
// place.
db::SessionHooks TestHooks::hooks() {
    db::SessionHooks hooks;
    hooks.on_connect_failed = [state = state_](const std::string& error) {
        state->connect_errors.push_back(error);
        throw ConnectFailed(error);
    };
    hooks.on_retry_failed = [state = state_] { ++state->retry_failures; };
    hooks.on_write_lost = [state = state_] { ++state->write_losses; };
    return hooks;
}

std::unique_ptr<db::Session> open_session(const std::string& company_key, TestHooks& hooks) {
    return open_session(company_key, hooks, company_settings(company_key));
}

// Uses test_settings() directly, so it connects as the owner login rather than the company's own
// login.
std::unique_ptr<db::Session> provisioning_session(const std::string& company_key,
                                                  TestHooks& hooks) {
    return open_session(company_key, hooks, test_settings());
}

std::unique_ptr<db::Session> open_session(const std::string& company_key, TestHooks& hooks,
                                          db::ConnectionSettings settings) {
    // Connects at once; a failure goes through the hooks and surfaces as ConnectFailed.
    auto session = std::make_unique<db::Session>(std::move(settings), company_key, hooks.hooks());
    session->connect_db();
    return session;
}

TcpProxy::TcpProxy(const db::ConnectionSettings& target) : target_(target) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int pipe_fds[2];
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::listen(listen_fd_, 16) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe(pipe_fds) != 0) {
        throw std::runtime_error("TcpProxy: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(addr.sin_port);
    // The pipe lets send() wake the poll loop, which otherwise waits without a timeout.
    wake_read_ = pipe_fds[0];
    wake_write_ = pipe_fds[1];
    thread_ = std::thread([this] { loop(); });
}

// kStop makes the loop close every link and the listener and then return, so join cannot hang; the
// pipe is closed only after that.
TcpProxy::~TcpProxy() {
    send(Command::kStop);
    thread_.join();
    ::close(wake_read_);
    ::close(wake_write_);
}

// Only the port changes, and the host stays the target's, so certificate host-name checks still
// pass through the proxy.
db::ConnectionSettings TcpProxy::settings() const {
    db::ConnectionSettings s = target_;
    s.port = std::to_string(port_);
    return s;
}

void TcpProxy::kill_connections() { send(Command::kKill); }
void TcpProxy::shut_down() { send(Command::kShutDown); }
void TcpProxy::swallow_next_reply() { send(Command::kSwallow); }
void TcpProxy::stall() { send(Command::kStall); }

void TcpProxy::send(Command command) {
    std::unique_lock lock(mutex_);
    pending_ = command;
    const char byte = 1;
    if (::write(wake_write_, &byte, 1) != 1) throw std::runtime_error("TcpProxy: wake failed");
    // The loop resets pending_ to kNone and notifies done_ after acting, which ends this wait.
    done_.wait(lock, [this] { return pending_ == Command::kNone; });
}

void TcpProxy::loop() {
    struct Link {
        int client;
        int server;
        bool stalled = false;
        bool swallowing = false;
    };
    std::vector<Link> links;
    const auto close_links = [&] {
        for (const Link& link : links) {
            ::close(link.client);
            ::close(link.server);
        }
        links.clear();
    };
    for (;;) {
        // A stalled link is simply not read: nothing moves, nothing closes.
        std::vector<pollfd> fds{{wake_read_, POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        for (const Link& link : links) {
            const short events = link.stalled ? 0 : POLLIN;
            fds.push_back({link.client, events, 0});
            fds.push_back({link.server, events, 0});
        }
        // poll ignores a negative listen_fd_ after shutdown; a failed poll, such as one
        // interrupted, simply polls again.
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;

        if (fds[0].revents != 0) {
            char byte;
            (void)::read(wake_read_, &byte, 1);
            std::lock_guard lock(mutex_);
            const Command command = pending_;
            // kKill drops current links but keeps accepting. kShutDown also closes the listener,
            // so new connects are refused, and kStop does both and ends the loop.
            if (command == Command::kKill || command == Command::kShutDown ||
                command == Command::kStop) {
                close_links();
            }
            if ((command == Command::kShutDown || command == Command::kStop) && listen_fd_ >= 0) {
                ::close(listen_fd_);
                listen_fd_ = -1;
            }
            // Arming is global. The next link whose client sends anything is marked, and that link
            // is closed when the server next answers, so the request reaches the server but its
            // reply never reaches the client.
            if (command == Command::kSwallow) swallow_armed_ = true;
            // Only links open now are stalled; links accepted later flow normally.
            if (command == Command::kStall) {
                for (Link& link : links) link.stalled = true;
            }
            pending_ = Command::kNone;
            done_.notify_all();
            if (command == Command::kStop) return;
            continue;
        }
        if (listen_fd_ >= 0 && fds[1].revents != 0) {
            const int client = ::accept(listen_fd_, nullptr, nullptr);
            if (client >= 0) {
                const int server = connect_to(target_);
                if (server >= 0) {
                    // The new link has no poll entries this round; the server_index < fds.size()
                    // checks below skip it until the next round.
                    links.push_back({client, server});
                } else {
                    ::close(client);
                }
            }
        }
        // Forward what is readable; a link whose either side ends is closed as a whole.
        std::vector<Link> alive;
        for (std::size_t i = 0; i < links.size(); ++i) {
            // Each link is copied, and the changed copy is what goes into alive, so a swallowing
            // mark set here persists.
            Link link = links[i];
            bool open = true;
            const std::size_t client_index = 2 + 2 * i;
            const std::size_t server_index = client_index + 1;
            if (server_index < fds.size() && fds[client_index].revents != 0) {
                char buffer[16384];
                const ssize_t n = ::recv(link.client, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    open = false;
                } else {
                    write_all(link.server, buffer, n);
                    std::lock_guard lock(mutex_);
                    if (swallow_armed_) {
                        swallow_armed_ = false;
                        link.swallowing = true;
                    }
                }
            }
            if (open && server_index < fds.size() && fds[server_index].revents != 0) {
                char buffer[16384];
                const ssize_t n = ::recv(link.server, buffer, sizeof buffer, 0);
                // On a swallowing link, any data from the server closes both ends instead of being
                // forwarded.
                if (n <= 0 || link.swallowing) {
                    open = false;
                } else {
                    write_all(link.client, buffer, n);
                }
            }
            if (open) {
                alive.push_back(link);
            } else {
                ::close(link.client);
                ::close(link.server);
            }
        }
        links = std::move(alive);
    }
}

ScratchDatabase::ScratchDatabase() : name_("merido_scratch_" + random_letters(12)) {
    db::Session admin(test_settings(), "", throwing_hooks());
    admin.connect_db();
    // CREATE DATABASE takes no parameters; the name is made here from letters and digits only.
    admin.db_execute("CREATE DATABASE \"" + name_ + "\"");
}

ScratchDatabase::~ScratchDatabase() {
    try {
        db::Session admin(test_settings(), "", throwing_hooks());
        admin.connect_db();
        // WITH (FORCE) drops the database even while sessions are still connected to it.
        admin.db_execute("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
    } catch (const std::exception&) {
        // A leftover scratch database is harmless; a throwing destructor is not.
    }
}

db::ConnectionSettings ScratchDatabase::settings() const {
    db::ConnectionSettings s = test_settings();
    // Same server and login as test_settings(); only the database differs.
    s.database = name_;
    return s;
}

}  // namespace merido::test
