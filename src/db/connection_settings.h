#pragma once
// How to reach the shared database: always TLS, always verify-full.
#include <string>

namespace merido::db {

struct ConnectionSettings {
    std::string host;
    std::string database = "postgres";
    std::string user;
    std::string password;
    std::string port = "5432";
    // Trusted certificate authorities for the server check.
    std::string ca_file = "/etc/ssl/certs/ca-certificates.crt";
};

}  // namespace merido::db
