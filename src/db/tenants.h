#pragma once
// Setting up companies and the database logins bound to them. Runs over the provisioning login
// (the tables' owner), which names the company it works on in app.current_company.
#include <string>

namespace merido::db {

class Session;

// A database login that sees and changes only its own company's rows.
struct CompanyLogin {
    std::string name;
    std::string password;
};

// Creates the company's row, or changes its name and administrator key.
void provision_company(Session& session, const std::string& company_key,
                       const std::string& company_name, const std::string& admin_key);

// Creates a new login bound to `company_key`, with a strong random password that only the
// caller learns.
CompanyLogin create_company_login(Session& session, const std::string& company_key);

// Whether the company has its row in companies.
bool company_exists(Session& session, const std::string& company_key);

// The login's name for `company_key`: "merido_", the key's letters and digits (lower case,
// at most 24), "_" and random letters, so that an operator can tell whose it is.
std::string company_login_name(const std::string& company_key);

}  // namespace merido::db
