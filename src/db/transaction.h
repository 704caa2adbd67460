#pragma once
// One explicit transaction on the session: rolled back unless commit() was reached.
#include "db/session.h"

namespace merido::db {

class Transaction {
public:
    explicit Transaction(Session& session) : session_(session) { session_.begin_transaction(); }
    ~Transaction() { session_.rollback_transaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() { session_.commit_transaction(); }

private:
    Session& session_;
};

}  // namespace merido::db
