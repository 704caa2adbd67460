/*
 * Each provisioning step runs inside its own Transaction, and that transaction first points
 * app.current_company at the target company. Because the setting is local to the transaction, it
 * reverts when the transaction commits or rolls back. Any throw before commit() leaves the
 * Transaction destructor to roll the work back. Company logins get a readable name and a random
 * password. libpq turns the password into a SCRAM verifier on the client, so the statement carries
 * only the verifier and not the password.
 */
#include "db/tenants.h"

#include <libpq-fe.h>

#include <cctype>
#include <memory>
#include <stdexcept>

#include "core/random.h"
#include "db/session.h"
#include "db/transaction.h"

namespace merido::db {

namespace {

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kPasswordAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Works on `company_key` until the transaction ends, whatever the session's own company is.
void work_on(Session& session, const std::string& company_key) {
    // The third argument true makes the setting transaction-local, which is why every caller opens
    // a Transaction before calling this.
    session.db_execute("SELECT set_config('app.current_company', $1, true)", {company_key});
}

}  // namespace

std::string company_login_name(const std::string& company_key) {
    std::string readable;
    for (const char c : company_key) {
        const auto u = static_cast<unsigned char>(c);
        // The u < 0x80 test drops bytes outside ASCII that a locale's isalnum might accept. For
        // example, "Müller & Co" becomes "mllerco", and the result is capped at 24 characters.
        if (std::isalnum(u) && u < 0x80 && readable.size() < 24)
            readable += static_cast<char>(std::tolower(u));
    }
    return "merido_" + readable + "_" + core::random_string(10, kLower);
}

void provision_company(Session& session, const std::string& company_key,
                       const std::string& company_name, const std::string& admin_key) {
    Transaction tx(session);
    work_on(session, company_key);
    session.db_execute(
        "INSERT INTO companies (company_key, company_name, admin_key) VALUES ($1, $2, $3) "
        "ON CONFLICT (company_key) DO UPDATE "
        "SET company_name = EXCLUDED.company_name, admin_key = EXCLUDED.admin_key",
        {company_key, company_name, admin_key});
    tx.commit();
}

CompanyLogin create_company_login(Session& session, const std::string& company_key) {
    // The name and the 40-character password from a 62-symbol alphabet are generated before any
    // database work, so a later failure simply discards them.
    CompanyLogin login{company_login_name(company_key), core::random_string(40, kPasswordAlphabet)};
    Transaction tx(session);
    work_on(session, company_key);
    // libpq reports through the open connection, which the statement above made sure of.
    std::unique_ptr<char, decltype(&PQfreemem)> verifier(
        PQencryptPasswordConn(session.raw_connection(), login.password.c_str(),
                              login.name.c_str(), "scram-sha-256"),
        &PQfreemem);
    // A null verifier means libpq could not compute it. Its reason is read from the connection,
    // and the throw rolls the transaction back.
    if (!verifier)
        throw std::runtime_error(std::string("Passwort kann nicht verschlüsselt werden: ") +
                                 PQerrorMessage(session.raw_connection()));

    session.db_execute("SELECT merido_create_company_login($1, $2, $3)",
                       {login.name, std::string(verifier.get()), company_key});
    tx.commit();
    return login;
}

bool company_exists(Session& session, const std::string& company_key) {
    Transaction tx(session);
    work_on(session, company_key);
    session.db_execute("SELECT 1 FROM companies WHERE company_key = $1", {company_key});
    // fetchone yields a row only when the company row exists. The commit just ends the read-only
    // transaction.
    const bool found = session.fetchone().has_value();
    tx.commit();
    return found;
}

}  // namespace merido::db
