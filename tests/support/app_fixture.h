#pragma once
// A real application object on a real Tk display and the real test database.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/absence_manager.h"
#include "support/test_db.h"
#include "support/ui_driver.h"
#include "tk/scripted_dialogs.h"

namespace merido::test {

// Thrown by the test exit hook so that "the program ends" can be observed.
struct ExitCalled {
    int status;
};

inline std::filesystem::path source_resources() {
    return std::filesystem::path(MERIDO_SOURCE_DIR) / "resources";
}

// A fresh empty directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the application object; call after adjusting `env` if needed.
    void start_app();
    AppEnvironment default_env();

    // Where rows of company `key` are written: the application's own session for the test's
    // company, that company's own connection for any other (a login reaches only its company).
    db::Session& session_of(const std::string& key);
    // The provisioning login working on `key`: companies rows and triggers.
    db::Session& provisioning_for(const std::string& key);

    std::unique_ptr<tk::Interp> tk;
    tk::ScriptedDialogs dialogs;
    std::unique_ptr<TempDir> settings_dir;
    std::string company;
    AppEnvironment env;
    std::unique_ptr<AbsenceManager> app;
    std::unique_ptr<UiDriver> ui;

private:
    TestHooks side_hooks_;
    std::map<std::string, std::unique_ptr<db::Session>> other_sessions_;
    std::map<std::string, std::unique_ptr<db::Session>> provisioning_sessions_;
};

}  // namespace merido::test
