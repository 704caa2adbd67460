#pragma once
// The one connection to the shared database: execute with a single reconnect, read rows after.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/connection_settings.h"
#include "db/errors.h"
#include "db/value.h"

typedef struct pg_conn PGconn;

namespace merido::db {

// What the session does when it must tell the user something. The application shows
// message boxes; the provisioning tool prints.
struct SessionHooks {
    // The connection cannot be opened: show "Verbindungsfehler" and end with status 1.
    // Must not return; if it does, the session throws OperationalError.
    std::function<void(const std::string& driver_error)> on_connect_failed;
    // The statement failed again after a successful reconnect ("Datenbankfehler").
    std::function<void()> on_retry_failed;
    // A write reached the server but its answer was lost, so it may or may not have been
    // applied; the connection is repaired already. Falls back to on_retry_failed when empty.
    std::function<void()> on_write_lost;
    // Waits until `socket` is readable or `deadline` has passed (then false). The application
    // keeps its windows painted meanwhile; without a hook the session blocks in poll().
    std::function<bool(int socket, std::chrono::steady_clock::time_point deadline)> wait_readable;
};

class Session {
public:
    // Does not connect yet: start-up calls connect_db() (or the first statement does).
    Session(ConnectionSettings settings, std::string company_key, SessionHooks hooks);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens a new connection, replacing the old one, and sets app.current_company.
    void connect_db();
    // Runs one statement; repairs a lost connection once. Other errors are thrown; when the
    // statement failed again after the repair, the user is told and StatementNotRun is thrown.
    // A write whose answer was lost is not repeated: the user is told, StatementNotRun.
    void db_execute(const std::string& query, const Params& params = {});
    // How long a statement may go unanswered before it is cancelled as lost (30 s).
    void set_answer_limit(std::chrono::milliseconds limit) { answer_limit_ = limit; }
    // One explicit transaction at a time (see db::Transaction); inside it nothing is repeated.
    void begin_transaction();
    void commit_transaction();
    // Never throws; does nothing when the transaction already ended with its connection.
    void rollback_transaction() noexcept;
    bool in_transaction() const { return in_transaction_; }
    // Rows of the last statement; NoResultError when it produced none.
    std::optional<Row> fetchone();
    std::vector<Row> fetchall();
    // Column names of the last result.
    const std::vector<std::string>& columns() const;
    // Rows changed by the last INSERT/UPDATE/DELETE.
    long affected_rows() const { return affected_; }
    // Autocommit: nothing to roll back. Kept so error handlers read like the rest of the code.
    void rollback() {}

    const std::string& company_key() const { return company_key_; }
    const ConnectionSettings& settings() const { return settings_; }
    PGconn* raw_connection() const;

private:
    struct Result;
    // Throws DbError subclasses; AnswerLost when the server got the statement but its answer
    // never came.
    void run(const std::string& query, const Params& params);
    // Waits for the whole answer to the statement just sent; false when the limit passed.
    bool await_answer(PGconn* conn, std::chrono::steady_clock::time_point deadline);
    // Tells the user that the statement did not run (or may not have) and throws.
    [[noreturn]] void report_not_run(bool fate_unknown);

    ConnectionSettings settings_;
    std::string company_key_;
    SessionHooks hooks_;
    struct ConnDeleter {
        void operator()(PGconn* c) const;
    };
    using ConnPtr = std::unique_ptr<PGconn, ConnDeleter>;
    // Opens a connection with verify-full TLS. Throws OperationalError with the driver's text.
    static ConnPtr open_connection(const ConnectionSettings& settings);

    ConnPtr conn_;
    std::unique_ptr<Result> result_;
    long affected_ = 0;
    std::chrono::milliseconds answer_limit_{30000};
    bool in_transaction_ = false;
    // Set while a statement runs: the wait hook lets the window repaint, and nothing it runs
    // may start a second statement on the same connection.
    bool executing_ = false;
};

}  // namespace merido::db
