#pragma once
// The environment of an application object in a benchmark: the test database under a company
// key, scripted dialogs, the source tree's images; ending the program ends the process.
#include <cstdlib>
#include <string>

#include "app/absence_manager.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace merido::test {

inline AppEnvironment bench_environment(tk::ScriptedDialogs& dialogs, const std::string& company) {
    AppEnvironment env;
    env.dialogs = &dialogs;
    env.exit = [](int status) { std::exit(status); };
    Deployment deployment;
    deployment.db = company_settings(company);
    deployment.company_key = company;
    env.deployment = deployment;
    env.resource_dir = std::string(MERIDO_SOURCE_DIR) + "/resources";
    return env;
}

}  // namespace merido::test
