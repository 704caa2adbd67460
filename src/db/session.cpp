#include "db/session.h"

#include <libpq-fe.h>
#include <openssl/ssl.h>

#include <poll.h>

#include <cstdlib>
#include <string_view>
#include <thread>

#include "core/statement_kind.h"

namespace merido::db {

namespace {

constexpr Oid kByteaOid = 17;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

void ignore_notice(void*, const char*) {}

// The server got the statement (or may have), but its answer never arrived: whether it took
// effect is unknown.
class AnswerLost : public OperationalError {
public:
    explicit AnswerLost(const std::string& message) : OperationalError(message, "08006") {}
};

bool poll_readable(int socket, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return false;
        pollfd fd{socket, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready > 0) return true;
    }
}

// A cancel request opens a connection of its own and may hang on a dead network, so it runs on
// a thread of its own; libpq's cancel object is made for exactly that.
void cancel_in_background(PGconn* conn) {
    PGcancel* cancel = PQgetCancel(conn);
    if (cancel == nullptr) return;
    std::thread([cancel] {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }).detach();
}

// Reads whatever the server sent while the program sat idle. A backend that ended has left its
// goodbye and then the closed socket, which libpq sees one read apart.
bool still_connected(PGconn* conn) {
    for (int reads = 0; reads < 8; ++reads) {
        if (PQconsumeInput(conn) == 0 || PQstatus(conn) == CONNECTION_BAD) return false;
        pollfd fd{PQsocket(conn), POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) return true;
    }
    return PQstatus(conn) != CONNECTION_BAD;
}

// TLS decrypts whole records: libpq may have taken only part of one, leaving the rest inside
// OpenSSL where no poll on the socket can see it. libpq's own blocking wait checks this too.
bool tls_bytes_waiting(PGconn* conn) {
    auto* ssl = static_cast<SSL*>(PQsslStruct(conn, "OpenSSL"));
    return ssl != nullptr && SSL_pending(ssl) > 0;
}

class ExecutingFlag {
public:
    explicit ExecutingFlag(bool& flag) : flag_(flag) {
        if (flag_) throw std::logic_error("a statement was started while another one runs");
        flag_ = true;
    }
    ~ExecutingFlag() { flag_ = false; }
    ExecutingFlag(const ExecutingFlag&) = delete;
    ExecutingFlag& operator=(const ExecutingFlag&) = delete;

private:
    bool& flag_;
};

// libpq uses a Unix socket when a host is empty or a path, and TLS is not used on sockets at
// all: such a host would silently bypass the certificate check. A comma-separated host list is
// tried entry by entry, so every entry must name a network host.
bool host_allows_tls(std::string_view hosts) {
    while (true) {
        const std::size_t comma = hosts.find(',');
        const std::string_view host = hosts.substr(0, comma);
        if (host.empty() || host.front() == '/' || host.front() == '@') return false;
        if (comma == std::string_view::npos) return true;
        hosts.remove_prefix(comma + 1);
    }
}

std::string error_message(const PGresult* result, PGconn* conn) {
    if (const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) {
        return primary;
    }
    std::string text = trimmed(PQresultErrorMessage(result));
    return text.empty() ? trimmed(PQerrorMessage(conn)) : text;
}

// The bound values in the shapes libpq wants; keeps the rendered texts alive for the call.
class BoundParams {
public:
    explicit BoundParams(const Params& params) {
        texts_.reserve(params.size());
        for (const Param& p : params) add(p);
    }
    int count() const { return static_cast<int>(values_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    void add(const Param& p) {
        if (std::holds_alternative<Null>(p)) {
            push(nullptr, 0, 0, 0);
        } else if (const auto* s = std::get_if<std::string>(&p)) {
            // A text parameter travels as a C string; an embedded NUL would cut it short
            // without a word, and PostgreSQL text cannot hold one anyway.
            if (s->find('\0') != std::string::npos) {
                throw DataError("text value contains a NUL character", "22021");
            }
            push(s->c_str(), 0, 0, 0);
        } else if (const auto* i = std::get_if<std::int64_t>(&p)) {
            texts_.push_back(std::to_string(*i));
            push(texts_.back().c_str(), 0, 0, 0);
        } else if (const auto* b = std::get_if<bool>(&p)) {
            push(*b ? "true" : "false", 0, 0, 0);
        } else {
            const Bytes& bytes = std::get<Bytes>(p);
            push(bytes.data.data(), static_cast<int>(bytes.data.size()), 1, kByteaOid);
        }
    }
    void push(const char* value, int length, int format, Oid type) {
        values_.push_back(value);
        lengths_.push_back(length);
        formats_.push_back(format);
        types_.push_back(type);
    }

    // Reserved up front so c_str() pointers stay valid while more are added.
    std::vector<std::string> texts_;
    std::vector<const char*> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<Oid> types_;
};

Cell read_cell(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return std::nullopt;
    const char* text = PQgetvalue(res, row, col);
    if (PQftype(res, col) != kByteaOid) {
        return std::string(text, static_cast<std::size_t>(PQgetlength(res, row, col)));
    }
    size_t length = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (raw == nullptr) throw DbError("cannot decode a bytea value", "");
    std::string bytes(reinterpret_cast<const char*>(raw), length);
    PQfreemem(raw);
    return bytes;
}

}  // namespace

struct Session::Result {
    std::vector<std::string> columns;
    std::vector<Row> rows;
    std::size_t next = 0;
};

void Session::ConnDeleter::operator()(PGconn* c) const { PQfinish(c); }

Session::ConnPtr Session::open_connection(const ConnectionSettings& settings) {
    if (!host_allows_tls(settings.host)) {
        throw OperationalError(
            "host must name a server reachable over TLS, got '" + settings.host + "'", "08001");
    }
    // verify-full: TLS is mandatory and the certificate must chain to ca_file and name the
    // host. GSS encryption is switched off so that it cannot stand in for the verified TLS.
    const char* keywords[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "password",
                              "sslmode",
                              "sslrootcert",
                              "gssencmode",
                              "client_encoding",
                              "connect_timeout",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              nullptr};
    const char* values[] = {settings.host.c_str(),
                            settings.port.c_str(),
                            settings.database.c_str(),
                            settings.user.c_str(),
                            settings.password.c_str(),
                            "verify-full",
                            settings.ca_file.c_str(),
                            "disable",
                            "UTF8",
                            // A desktop program must not hang on a dead network: give up
                            // connecting after 10 s, and notice a silent peer within about 15 s
                            // (keepalive probes after 5 s idle, 3 × 2 s; unacknowledged data 15 s).
                            "10",
                            "1",
                            "5",
                            "2",
                            "3",
                            "15000",
                            nullptr};
    // expand_dbname = 0: a database name is only ever a name, never a connection string.
    ConnPtr conn(PQconnectdbParams(keywords, values, 0));
    if (!conn) throw OperationalError("out of memory while connecting", "08001");
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw OperationalError(trimmed(PQerrorMessage(conn.get())), "08001");
    }
    PQsetNoticeProcessor(conn.get(), &ignore_notice, nullptr);
    return conn;
}

Session::Session(ConnectionSettings settings, std::string company_key, SessionHooks hooks)
    : settings_(std::move(settings)),
      company_key_(std::move(company_key)),
      hooks_(std::move(hooks)) {}

Session::~Session() = default;

PGconn* Session::raw_connection() const { return conn_.get(); }

const std::vector<std::string>& Session::columns() const {
    static const std::vector<std::string> kNone;
    return result_ ? result_->columns : kNone;
}

void Session::connect_db() {
    result_.reset();
    affected_ = 0;
    in_transaction_ = false;
    conn_.reset();
    try {
        conn_ = open_connection(settings_);
        if (!company_key_.empty()) {
            // Only set_config bypasses db_execute: a failure here is a failed connect, not a
            // statement to repair.
            run("SELECT set_config('app.current_company', $1, false)", {company_key_});
            result_.reset();
        }
    } catch (const DbError& e) {
        conn_.reset();
        result_.reset();
        const std::string text = trimmed(e.what());
        if (hooks_.on_connect_failed) hooks_.on_connect_failed(text);
        throw OperationalError(text, e.sqlstate());
    }
}

void Session::db_execute(const std::string& query, const Params& params) {
    const ExecutingFlag executing(executing_);
    bool fate_unknown = false;
    try {
        run(query, params);
        return;
    } catch (const AnswerLost&) {
        fate_unknown = true;
    } catch (const OperationalError&) {
        // The statement never reached the server, or the server answered with an error and so
        // applied nothing: repeating it is safe. Any other error class reaches the caller.
    }
    // Inside a transaction the earlier statements died with the connection; repeating only the
    // last one would apply half of the rule.
    const bool repeat =
        !in_transaction_ && (!fate_unknown || core::is_read_only_statement(query));
    connect_db();
    if (!repeat) report_not_run(fate_unknown);
    try {
        run(query, params);
    } catch (const DbError&) {
        report_not_run(false);
    }
}

void Session::report_not_run(bool fate_unknown) {
    result_.reset();
    affected_ = 0;
    if (fate_unknown && hooks_.on_write_lost) {
        hooks_.on_write_lost();
    } else if (hooks_.on_retry_failed) {
        hooks_.on_retry_failed();
    }
    throw StatementNotRun();
}

void Session::begin_transaction() {
    if (in_transaction_) throw std::logic_error("a transaction is open already");
    db_execute("BEGIN");
    in_transaction_ = true;
}

void Session::commit_transaction() {
    if (!in_transaction_) throw std::logic_error("no transaction to commit");
    try {
        db_execute("COMMIT");
    } catch (...) {
        in_transaction_ = false;
        throw;
    }
    in_transaction_ = false;
}

void Session::rollback_transaction() noexcept {
    if (!in_transaction_) return;
    in_transaction_ = false;
    try {
        run("ROLLBACK", {});
    } catch (...) {
        // A connection that is gone took the transaction with it.
    }
    result_.reset();
    affected_ = 0;
}

bool Session::await_answer(PGconn* conn, std::chrono::steady_clock::time_point deadline) {
    while (PQisBusy(conn) && PQstatus(conn) != CONNECTION_BAD) {
        const int socket = PQsocket(conn);
        const bool readable = tls_bytes_waiting(conn) ||
                              (hooks_.wait_readable ? hooks_.wait_readable(socket, deadline)
                                                    : poll_readable(socket, deadline));
        if (!readable) return false;
        // On failure libpq marks the connection bad and PQgetResult reports why.
        if (PQconsumeInput(conn) == 0) return true;
    }
    return true;
}

void Session::run(const std::string& query, const Params& params) {
    result_.reset();
    affected_ = 0;
    const BoundParams bound(params);
    PGconn* conn = conn_.get();
    if (conn == nullptr) throw OperationalError("no connection to the server", "08003");
    // A backend ended while the program sat idle has already sent its goodbye and closed the
    // socket: reading it now shows the loss before anything is sent, so the repair is safe.
    if (!still_connected(conn)) {
        throw OperationalError(trimmed(PQerrorMessage(conn)), "08003");
    }
    // A message that could not be sent whole is discarded by the server: nothing ran.
    if (PQsendQueryParams(conn, query.c_str(), bound.count(), bound.types(), bound.values(),
                          bound.lengths(), bound.formats(), 0) == 0) {
        throw OperationalError(trimmed(PQerrorMessage(conn)), "08006");
    }

    const auto deadline = std::chrono::steady_clock::now() + answer_limit_;
    ResultPtr res;
    for (;;) {
        if (!await_answer(conn, deadline)) {
            cancel_in_background(conn);
            conn_.reset();
            throw AnswerLost("no answer from the server in time");
        }
        ResultPtr next(PQgetResult(conn));
        if (!next) break;
        // Keep the first result, or the first error after it: the server's own error (with
        // its SQLSTATE) comes before libpq's note that the connection then closed.
        const bool first_error = PQresultStatus(next.get()) == PGRES_FATAL_ERROR &&
                                 (!res || PQresultStatus(res.get()) != PGRES_FATAL_ERROR);
        if (!res || first_error) res = std::move(next);
    }
    if (!res) throw AnswerLost(trimmed(PQerrorMessage(conn)));

    switch (PQresultStatus(res.get())) {
        case PGRES_TUPLES_OK: {
            auto result = std::make_unique<Result>();
            const int ncols = PQnfields(res.get());
            const int nrows = PQntuples(res.get());
            for (int c = 0; c < ncols; ++c) result->columns.emplace_back(PQfname(res.get(), c));
            result->rows.reserve(static_cast<std::size_t>(nrows));
            for (int r = 0; r < nrows; ++r) {
                Row row;
                row.cells.reserve(static_cast<std::size_t>(ncols));
                for (int c = 0; c < ncols; ++c) row.cells.push_back(read_cell(res.get(), r, c));
                result->rows.push_back(std::move(row));
            }
            result_ = std::move(result);
            affected_ = std::atol(PQcmdTuples(res.get()));
            return;
        }
        case PGRES_COMMAND_OK:
        case PGRES_EMPTY_QUERY:
            affected_ = std::atol(PQcmdTuples(res.get()));
            return;
        default:
            break;
    }

    const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
    const std::string sqlstate = state ? state : "";
    const std::string message = error_message(res.get(), conn);
    // An error the server sent (it has a SQLSTATE) means the statement was rolled back. A
    // connection that broke without one (a killed backend, a cut network) leaves it open
    // whether the statement took effect.
    if (PQstatus(conn) == CONNECTION_BAD && sqlstate.empty()) throw AnswerLost(message);
    if (PQstatus(conn) == CONNECTION_BAD || is_operational_sqlstate(sqlstate)) {
        throw OperationalError(message, sqlstate);
    }
    if (sqlstate.empty()) throw DbError(message, sqlstate);
    throw_for_sqlstate(sqlstate, message);
}

std::optional<Row> Session::fetchone() {
    if (!result_) throw NoResultError();
    if (result_->next >= result_->rows.size()) return std::nullopt;
    return std::move(result_->rows[result_->next++]);
}

std::vector<Row> Session::fetchall() {
    if (!result_) throw NoResultError();
    std::vector<Row> rest(std::make_move_iterator(result_->rows.begin() + result_->next),
                          std::make_move_iterator(result_->rows.end()));
    result_->next = result_->rows.size();
    return rest;
}

}  // namespace merido::db
