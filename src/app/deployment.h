#pragma once
// Deployment settings installed with the program: database login, company key, start password.
#include <optional>
#include <string>

#include "db/connection_settings.h"

namespace merido {

struct Deployment {
    db::ConnectionSettings db;
    std::string company_key;
    std::string initial_password;
};

// Reads the [deployment] section of an INI file. Returns nullopt and sets `error` when the file
// cannot be read. Warns on standard error when the file is readable by group or others.
std::optional<Deployment> load_deployment(const std::string& path, std::string& error);

// Writes `deployment` as a new file readable only by its owner (mode 600), since it holds a
// database password. Never replaces an existing file. Throws std::runtime_error.
void write_deployment(const std::string& path, const Deployment& deployment);

}  // namespace merido
