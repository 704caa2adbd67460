// Where the program looks for its deployment settings, and what it says when they are missing.
#include <gtest/gtest.h>

#include <fstream>

#include "app/resources.h"
#include "support/app_fixture.h"

namespace merido::test {
namespace {

// A program folder with share/merido beside it reads deployment.ini from there; usr/bin has
// usr/share/merido beside it, not share/merido, so it uses the system folder, as does an empty
// path.
TEST(DeploymentFileTest, BuildTreeReadsBesideTheProgramAnInstalledProgramTheSystemFolder) {
    TempDir tree;
    std::filesystem::create_directories(tree.path() / "build" / "share" / "merido");
    std::filesystem::create_directories(tree.path() / "usr" / "bin");
    std::filesystem::create_directories(tree.path() / "usr" / "share" / "merido");
    const std::filesystem::path etc = "/etc/merido";
    EXPECT_EQ(deployment_file_for(tree.path() / "build", etc),
              tree.path() / "build" / "share" / "merido" / "deployment.ini");
    EXPECT_EQ(deployment_file_for(tree.path() / "usr" / "bin", etc), etc / "deployment.ini");
    EXPECT_EQ(deployment_file_for({}, etc), etc / "deployment.ini");
}

using MissingDeploymentTest = AppTest;

// With no deployment file the program ends with status 1 after one error dialog titled
// "Einstellungen fehlen" whose text contains the path it looked at.
TEST_F(MissingDeploymentTest, SaysWhereItLookedAndEndsWithStatusOne) {
    env.deployment.reset();
    env.deployment_file = settings_dir->path() / "etc" / "merido" / "deployment.ini";
    try {
        start_app();
        FAIL() << "the program should have ended";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Einstellungen fehlen");
    EXPECT_NE(dialogs.shown[0].text.find(env.deployment_file.string()), std::string::npos);
}

// The file is written with a [deployment] section holding the connection settings and company key,
// then limited to owner read and write; startup must read it without a dialog and take its company
// key.
TEST_F(MissingDeploymentTest, AFileThatIsThereIsRead) {
    env.deployment.reset();
    env.deployment_file = settings_dir->path() / "deployment.ini";
    const auto db = test_settings();
    {
        std::ofstream out(env.deployment_file);
        out << "[deployment]\nhost = " << db.host << "\nport = " << db.port
            << "\nuser = " << db.user << "\npassword = " << db.password
            << "\nca_file = " << db.ca_file << "\ncompany_key = " << company << "\n";
    }
    std::filesystem::permissions(env.deployment_file, std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
    start_app();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(app->company_key, company);
}

}  // namespace
}  // namespace merido::test
