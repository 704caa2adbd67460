// merido-provision as an operator runs it: a company with its own login and deployment file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/deployment.h"
#include "db/session.h"
#include "support/test_db.h"

// Gives run_tool the test process's environment to pass on to the spawned tool.
extern char** environ;

namespace merido {
namespace {

struct ToolRun {
    // The tool's exit code, or -1 when it did not end through a normal exit.
    int status;
    std::string output;  // standard output and error together
};

// Starts the tool with the given arguments, sends its standard output and standard error into one
// pipe, reads the pipe until end of file, then waits for the child.
ToolRun run_tool(const std::vector<std::string>& args) {
    // argv[0] is the path from MERIDO_PROVISION_PATH; const_cast is needed because posix_spawn
    // takes char*, and the strings outlive the call.
    std::vector<char*> argv{const_cast<char*>(MERIDO_PROVISION_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child go to the pipe's write end, so their text interleaves in
    // run.output as it is written.
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    // The child drops the read end so that only the writers hold the pipe open.
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    ToolRun run{-1, ""};
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
    ::close(pipe_fds[0]);
    // The spawn result is checked only after both pipe ends are closed, so a failed spawn leaks no
    // descriptor; with no child, the read loop saw end of file at once.
    if (spawned != 0) throw std::runtime_error("cannot start merido-provision");
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return run;
}

class ProvisionToolTest : public ::testing::Test {
protected:
    // SetUp writes provisioning.ini with the test database's settings, the company key
    // "provisioning" and an initial password; the tool reads it through --settings, and the
    // password reappears in the files it writes.
    void SetUp() override {
        test::ensure_schema();
        dir = std::filesystem::temp_directory_path() /
              ("merido-provision-" + test::unique_company_key("t"));
        std::filesystem::create_directories(dir);
        Deployment provisioning;
        provisioning.db = test::test_settings();
        provisioning.company_key = "provisioning";
        provisioning.initial_password = "Start-Passwort-1";
        write_deployment(settings(), provisioning);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string settings() const { return (dir / "provisioning.ini").string(); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    const std::string company = test::unique_company_key("prov");
};

TEST_F(ProvisionToolTest, ArgumentErrorsPrintTheUsageAndEndWithTwo) {
    // The cases: no arguments, an unknown command, --settings without a value, create-company
    // short of arguments, add-login without arguments, and init-db with one argument too many.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"unknown"},
        {"--settings"},
        {"--settings", settings(), "create-company", "only-a-key"},
        {"--settings", settings(), "add-login"},
        {"--settings", settings(), "init-db", "extra"},
    };
    for (const auto& args : wrong) {
        const ToolRun run = run_tool(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("Aufruf: merido-provision"), std::string::npos);
    }
    // --help is not an error: it exits with 0 and lists the add-login command.
    const ToolRun help = run_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("add-login"), std::string::npos);
}

TEST_F(ProvisionToolTest, CreateCompanyWritesAPrivateDeploymentFileWithALoginOfItsOwn) {
    // The arguments are the company key, its name, the admin key and the output path of the new
    // deployment file.
    const ToolRun created = run_tool({"--settings", settings(), "create-company", company,
                                      "Neue Firma GmbH", "ADMIN-1", file("neu.ini")});
    ASSERT_EQ(created.status, 0) << created.output;

    struct stat info {};
    ASSERT_EQ(::stat(file("neu.ini").c_str(), &info), 0);
    // The new file holds a database password, so only its owner may read or write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string error;
    const std::optional<Deployment> deployment = load_deployment(file("neu.ini"), error);
    ASSERT_TRUE(deployment) << error;
    EXPECT_EQ(deployment->company_key, company);
    EXPECT_EQ(deployment->initial_password, "Start-Passwort-1");
    // The new login is not the test's own database user, its password has at least 32 characters,
    // and the tool's output never contains that password.
    EXPECT_NE(deployment->db.user, test::test_settings().user);
    EXPECT_GE(deployment->db.password.size(), 32u);
    EXPECT_EQ(created.output.find(deployment->db.password), std::string::npos)
        << "the password is printed";

    // The new login sees its company's row and nothing of any other company.
    test::TestHooks hooks;
    // Connecting with the new login's settings, the company table shows exactly one row, the new
    // company's.
    auto own = test::open_session(company, hooks, deployment->db);
    own->db_execute("SELECT company_key, company_name, admin_key FROM companies");
    const std::vector<db::Row> rows = own->fetchall();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(0), company);
    EXPECT_EQ(rows[0].text(1), "Neue Firma GmbH");
    EXPECT_EQ(rows[0].text(2), "ADMIN-1");

    // A second login for the same company; an existing file is never replaced.
    const ToolRun again = run_tool({"--settings", settings(), "add-login", company, file("neu.ini")});
    // add-login refuses to overwrite the existing neu.ini and exits with 1.
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.output.find("besteht schon"), std::string::npos);
    const ToolRun second = run_tool({"--settings", settings(), "add-login", company, file("zwei.ini")});
    EXPECT_EQ(second.status, 0) << second.output;
    const std::optional<Deployment> other = load_deployment(file("zwei.ini"), error);
    ASSERT_TRUE(other) << error;
    // The second login gets its own user name and its own password.
    EXPECT_NE(other->db.user, deployment->db.user);
    EXPECT_NE(other->db.password, deployment->db.password);
}

TEST_F(ProvisionToolTest, NoLoginForACompanyThatDoesNotExist) {
    // For a company that was never created, add-login exits with 1 and writes no file.
    const ToolRun run = run_tool({"--settings", settings(), "add-login", company, file("x.ini")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("gibt es nicht"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(file("x.ini")));
}

}  // namespace
}  // namespace merido
