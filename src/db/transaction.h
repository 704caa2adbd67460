#pragma once
// One transaction on the session: statements between construction and commit() all take
// effect or none does; the destructor rolls back when commit() was not reached.
#include "db/session.h"

namespace merido::db {

class Transaction {
public:
    explicit Transaction(Session& session) : session_(session) { session_.db_execute("BEGIN"); }
    ~Transaction() {
        if (done_) return;
        try {
            session_.db_execute("ROLLBACK");
        } catch (...) {
            // A lost connection has ended the transaction on the server already.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        session_.db_execute("COMMIT");
        done_ = true;
    }

private:
    Session& session_;
    bool done_ = false;
};

}  // namespace merido::db
