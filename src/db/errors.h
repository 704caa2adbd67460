#pragma once
// Database errors, classed by SQLSTATE so callers can tell a duplicate from other faults.
#include <stdexcept>
#include <string>

namespace merido::db {

class DbError : public std::runtime_error {
public:
    DbError(const std::string& message, std::string sqlstate)
        : std::runtime_error(message), sqlstate_(std::move(sqlstate)) {}
    const std::string& sqlstate() const { return sqlstate_; }

private:
    std::string sqlstate_;
};

// Connection lost, server unreachable or refusing on operational grounds (SQLSTATE 08, 53, 57, 40, 28).
class OperationalError : public DbError {
    using DbError::DbError;
};
// Class 23.
class IntegrityError : public DbError {
    using DbError::DbError;
};
// 23505.
class UniqueViolation : public IntegrityError {
    using IntegrityError::IntegrityError;
};
// Class 22: a value the server cannot take, e.g. a date text to_date cannot read.
class DataError : public DbError {
    using DbError::DbError;
};
// Class 42: syntax errors and access rules.
class ProgrammingError : public DbError {
    using DbError::DbError;
};
// Reading rows when the last statement produced no result set.
class NoResultError : public DbError {
public:
    NoResultError() : DbError("no results to fetch", "") {}
};

// Builds the error of the right class for a SQLSTATE and message.
[[noreturn]] void throw_for_sqlstate(const std::string& sqlstate, const std::string& message);
bool is_operational_sqlstate(const std::string& sqlstate);

}  // namespace merido::db
