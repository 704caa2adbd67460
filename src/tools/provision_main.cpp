// merido-provision: creates or upgrades the shared schema, registers a company, seeds a demo.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/deployment.h"
#include "app/resources.h"
#include "db/schema.h"
#include "db/session.h"
#include "db/tenants.h"
#include "tools/demo_seed.h"

namespace {

using merido::db::Session;

// Help text, printed to stdout for --help and to stderr on any malformed call; it lists every
// argument form that run accepts.
constexpr const char* kUsage =
    "Aufruf: merido-provision [--settings DATEI] BEFEHL\n"
    "       merido-provision --help\n"
    "Befehle:\n"
    "  init-db                                 Schema anlegen oder aktualisieren\n"
    "  create-company KEY NAME ADMIN_KEY [DATEI]\n"
    "                                          Firma anlegen oder ändern, dazu eine\n"
    "                                          eigene Datenbankanmeldung der Firma\n"
    "  add-login KEY [DATEI]                   neue Datenbankanmeldung für eine Firma\n"
    "  seed-demo                               Demodaten für company_key anlegen\n"
    "DATEI erhält die Einstellungen des Programms für diese Firma (Modus 600); ohne\n"
    "Angabe heißt sie deployment-KEY.ini im aktuellen Ordner und darf noch nicht\n"
    "bestehen.\n"
    "Ohne --settings gelten die Einstellungen des Programms (installiert:\n"
    "/etc/merido/deployment.ini); diese Anmeldung muss die Tabellen besitzen und\n"
    "Rollen anlegen dürfen (CREATEROLE).\n";

// Exit code 2 tells a malformed call apart from a failed run, which returns 1.
int usage() {
    std::cerr << kUsage;
    return 2;
}

// Both hooks end the process with exit code 1; std::exit does not unwind the stack, so the catch
// in main never sees these failures.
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

// Where a company's deployment file goes when the operator names none.
std::string default_company_file(const std::string& company_key) {
    // Keeps only ASCII letters, digits, '-' and '_' (the u < 0x80 test stops a locale from
    // admitting other bytes) and turns each other byte into '_', so "a b/c" gives
    // "deployment-a_b_c.ini".
    std::string readable;
    for (const char c : company_key) {
        const auto u = static_cast<unsigned char>(c);
        readable += (std::isalnum(u) && u < 0x80) || c == '-' || c == '_' ? c : '_';
    }
    return "deployment-" + readable + ".ini";
}

// Checked before anything is created, so that nothing is made for a file that cannot be written.
void refuse_existing(const std::string& path) {
    // symlink_status makes a dangling symbolic link count as existing too, where following the
    // link would report nothing there.
    if (std::filesystem::exists(std::filesystem::symlink_status(path)))
        throw std::runtime_error(path + " besteht schon; bitte eine andere Datei angeben.");
}

// Creates a login for the company and the deployment file that names it.
void add_login(Session& session, const merido::Deployment& provisioning,
               const std::string& company_key, const std::string& path) {
    // Both checks run before create_company_login, so no login is made when either would fail.
    refuse_existing(path);
    if (!merido::db::company_exists(session, company_key))
        throw std::runtime_error("Die Firma '" + company_key +
                                 "' gibt es nicht; zuerst create-company ausführen.");
    const merido::db::CompanyLogin login =
        merido::db::create_company_login(session, company_key);
    // The copy keeps every other setting of the provisioning file and swaps in the new login and
    // the company key for the company's own program.
    merido::Deployment deployment = provisioning;
    deployment.db.user = login.name;
    deployment.db.password = login.password;
    deployment.company_key = company_key;
    // On failure the login already exists in the database; the message names it before the error
    // goes on to main.
    try {
        merido::write_deployment(path, deployment);
    } catch (const std::exception& e) {
        std::cerr << "Die Anmeldung " << login.name
                  << " ist angelegt, ihr Passwort aber nirgends gespeichert.\n";
        throw;
    }
    std::cout << "Anmeldung " << login.name << " für die Firma '" << company_key
              << "' ist angelegt; ihre Einstellungen stehen in " << path << ".\n";
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    std::size_t next = 0;
    std::string settings_path;
    // --settings counts only in first position and needs a file after it.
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
    // Each command takes a fixed count of remaining arguments: "add-login acme" gives rest 1 and
    // the file deployment-acme.ini, while a bare "add-login" falls to usage.
    const bool known = (command == "init-db" && rest == 0) ||
                       (command == "create-company" && (rest == 3 || rest == 4)) ||
                       (command == "add-login" && (rest == 1 || rest == 2)) ||
                       (command == "seed-demo" && rest == 0);
    if (!known) return usage();

    std::string error;
    // Loaded only once the command line is accepted.
    const std::optional<merido::Deployment> deployment =
        merido::load_deployment(settings_path, error);
    if (!deployment) {
        std::cerr << error << "\n";
        return 1;
    }

    // One session serves every command and is connected first; a failed connect ends the process
    // through the hooks.
    Session session(deployment->db, deployment->company_key, exiting_hooks());
    session.connect_db();
    if (command == "init-db") {
        merido::db::init_db(session);
        std::cout << "Schema ist auf dem aktuellen Stand.\n";
    } else if (command == "create-company") {
        const std::string& key = args[next];
        const std::string path = rest == 4 ? args[next + 3] : default_company_file(key);
        // Checked before provision_company so that no company is made for a file that cannot be
        // written; add_login checks the path again.
        refuse_existing(path);
        merido::db::provision_company(session, key, args[next + 1], args[next + 2]);
        std::cout << "Firma '" << key << "' (" << args[next + 1] << ") ist eingerichtet.\n";
        add_login(session, *deployment, key, path);
    } else if (command == "add-login") {
        const std::string& key = args[next];
        add_login(session, *deployment, key, rest == 2 ? args[next + 1] : default_company_file(key));
    } else {
        merido::tools::seed_demo(session, deployment->initial_password);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // argv + 1 skips the program name; an exception from run is printed after "Fehler:" and
        // gives exit code 1.
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "Fehler: " << e.what() << "\n";
        return 1;
    }
}
