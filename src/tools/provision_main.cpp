// merido-provision: creates or upgrades the shared schema, registers a company, seeds a demo.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/deployment.h"
#include "app/resources.h"
#include "db/schema.h"
#include "db/session.h"
#include "tools/demo_seed.h"

namespace {

using merido::db::Session;

constexpr const char* kUsage =
    "Aufruf: merido-provision [--settings DATEI] BEFEHL\n"
    "       merido-provision --help\n"
    "Befehle:\n"
    "  init-db                               Schema anlegen oder aktualisieren\n"
    "  create-company KEY NAME ADMIN_KEY     Firma anlegen oder ändern\n"
    "  seed-demo                             Demodaten für company_key anlegen\n"
    "Ohne --settings gelten die Einstellungen des Programms (installiert:\n"
    "/etc/merido/deployment.ini).\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

merido::db::SessionHooks exiting_hooks() {
    merido::db::SessionHooks hooks;
    hooks.on_connect_failed = [](const std::string& error) {
        std::cerr << "Keine Verbindung zur Cloud-Datenbank:\n" << error << "\n";
        std::exit(1);
    };
    hooks.on_retry_failed = [] {
        std::cerr << "Verbindung zum Server verloren.\n";
        std::exit(1);
    };
    return hooks;
}

void create_company(Session& session, const std::string& key, const std::string& name,
                    const std::string& admin_key) {
    session.db_execute(
        "INSERT INTO companies (company_key, company_name, admin_key) VALUES ($1, $2, $3) "
        "ON CONFLICT (company_key) DO UPDATE "
        "SET company_name = EXCLUDED.company_name, admin_key = EXCLUDED.admin_key",
        {key, name, admin_key});
    std::cout << "Firma '" << key << "' (" << name << ") ist eingerichtet.\n";
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    std::size_t next = 0;
    std::string settings_path;
    if (next < args.size() && args[next] == "--settings") {
        if (next + 1 >= args.size()) return usage();
        settings_path = args[next + 1];
        next += 2;
    } else {
        // The same file the program itself reads.
        settings_path = merido::default_deployment_file().string();
    }
    if (next >= args.size()) return usage();
    const std::string command = args[next++];
    const std::size_t rest = args.size() - next;
    const bool known = (command == "init-db" && rest == 0) ||
                       (command == "create-company" && rest == 3) ||
                       (command == "seed-demo" && rest == 0);
    if (!known) return usage();

    std::string error;
    const std::optional<merido::Deployment> deployment =
        merido::load_deployment(settings_path, error);
    if (!deployment) {
        std::cerr << error << "\n";
        return 1;
    }

    Session session(deployment->db, deployment->company_key, exiting_hooks());
    session.connect_db();
    if (command == "init-db") {
        merido::db::init_db(session);
        std::cout << "Schema ist auf dem aktuellen Stand.\n";
    } else if (command == "create-company") {
        create_company(session, args[next], args[next + 1], args[next + 2]);
    } else {
        merido::tools::seed_demo(session, deployment->initial_password);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 1;
    }
}
