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

// The statement did not run, or its fate is unknown, and the user has already been told
// ("Datenbankfehler"). Deliberately not a DbError: handlers that show a DbError's text must not
// show a second box. It leaves the event handler, so no success message follows and the screen
// keeps its input; a screen that must reload what is really stored catches it explicitly.
class StatementNotRun : public std::runtime_error {
public:
    StatementNotRun() : std::runtime_error("statement not run: connection to the server lost") {}
};

// Builds the error of the right class for a SQLSTATE and message.
[[noreturn]] void throw_for_sqlstate(const std::string& sqlstate, const std::string& message);
bool is_operational_sqlstate(const std::string& sqlstate);

}  // namespace merido::db
