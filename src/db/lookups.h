#pragma once
// Small lookups that several screens share, all scoped to the session's company.
#include <map>
#include <optional>
#include <string>

namespace merido::db {
class Session;

// The company's display name; "Unbekannt" without a row, "-" when the statement fails,
// nullopt when the stored name is null.
std::optional<std::string> get_company_name(Session& session);
// Manager key -> COALESCE(label, key); the last row wins for a repeated key.
std::map<std::string, std::string> get_manager_keys_map(Session& session);
// "-" for a null or empty key; the label, or the key itself without a row.
std::string get_manager_key_label(Session& session, const std::optional<std::string>& key);

}  // namespace merido::db
