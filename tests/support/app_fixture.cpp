/*
 * Prepares each UI test with a fresh Tk interpreter, a temporary settings directory and a random
 * company key. It also builds an environment whose exit hook throws ExitCalled. Only start_app()
 * builds the application, so a test can change env first. Sessions for other companies and
 * provisioning sessions are opened on first use and cached per key.
 */
#include "support/app_fixture.h"

#include <random>

namespace merido::test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("merido-test-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

AppEnvironment AppTest::default_env() {
    AppEnvironment e;
    e.dialogs = &dialogs;
    e.exit = [](int status) { throw ExitCalled{status}; };
    Deployment deployment;
    deployment.db = company_settings(company);
    deployment.company_key = company;
    deployment.initial_password = "Start-Passwort-1";
    e.deployment = deployment;
    e.resource_dir = source_resources();
    e.settings_dir = settings_dir->path();
    return e;
}

void AppTest::SetUp() {
    ensure_schema();
    tk = std::make_unique<tk::Interp>();
    settings_dir = std::make_unique<TempDir>();
    company = unique_company_key("ui");
    env = default_env();
    ui = std::make_unique<UiDriver>(*tk);
}

void AppTest::start_app() { app = std::make_unique<AbsenceManager>(*tk, env); }

db::Session& AppTest::session_of(const std::string& key) {
    // An empty key means the test's own company. Its rows go through the application's session
    // only once start_app() has run; before that a separate cached session is used.
    if ((key.empty() || key == company) && app) return app->session();
    const std::string owner = key.empty() ? company : key;
    auto& session = other_sessions_[owner];
    if (!session) session = open_session(owner, side_hooks_);
    return *session;
}

db::Session& AppTest::provisioning_for(const std::string& key) {
    auto& session = provisioning_sessions_[key];
    if (!session) session = provisioning_session(key, side_hooks_);
    return *session;
}

// Side sessions close first. The application goes before ui and tk, because both it and the driver
// were built on *tk.
void AppTest::TearDown() {
    other_sessions_.clear();
    provisioning_sessions_.clear();
    app.reset();
    ui.reset();
    tk.reset();
}

}  // namespace merido::test
