/*
 * Tests load_deployment, which reads the [deployment] section of an INI file into a Deployment
 * made of the database settings, a company key and an initial password. Missing keys get defaults;
 * a missing file or a missing section gives nullopt and an error message naming the path.
 * Permission bits that let group or others read or write the file only cause warnings on standard
 * error, and the password never appears in them. A fixture writes each file with an exact mode
 * before loading it.
 */
#include "app/deployment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace merido {
namespace {

class DeploymentTest : public ::testing::Test {
protected:
    // The process id in the folder name keeps concurrent test processes apart; the tests within
    // one process share it, and SetUp and TearDown create and remove it around each test.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("merido_deploy_" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "deployment.ini";

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write(const std::string& text, mode_t mode = 0600) {
        // chmod after the write sets the exact mode a case asks for, whatever the umask gave the
        // new file.
        std::ofstream(file) << text;
        ::chmod(file.c_str(), mode);
    }
    // error is an out-parameter and is read only when nullopt comes back.
    std::optional<Deployment> load(std::string& error) {
        return load_deployment(file.string(), error);
    }
};

TEST_F(DeploymentTest, ReadsEveryValue) {
    write(
        "[deployment]\n"
        "host = db.example.net\n"
        "port = 6543\n"
        "database = merido\n"
        "user = app\n"
        "password = s3cr%t;#x\n"
        "ca_file = /etc/merido/ca.pem\n"
        "company_key = firma_nord\n"
        "initial_password = Start123!\n");
    std::string error;
    const std::optional<Deployment> d = load(error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->db.host, "db.example.net");
    EXPECT_EQ(d->db.port, "6543");
    EXPECT_EQ(d->db.database, "merido");
    EXPECT_EQ(d->db.user, "app");
    // The password contains %, ; and #, which INI comment or interpolation handling could cut
    // short; it must come back whole.
    EXPECT_EQ(d->db.password, "s3cr%t;#x");
    EXPECT_EQ(d->db.ca_file, "/etc/merido/ca.pem");
    EXPECT_EQ(d->company_key, "firma_nord");
    EXPECT_EQ(d->initial_password, "Start123!");
}

TEST_F(DeploymentTest, FillsDefaults) {
    write("[deployment]\nhost = db.example.net\nuser = app\npassword = pw\n");
    std::string error;
    const std::optional<Deployment> d = load(error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->db.port, "5432");
    EXPECT_EQ(d->db.database, "postgres");
    EXPECT_EQ(d->db.ca_file, "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_EQ(d->company_key, "");
    EXPECT_EQ(d->initial_password, "");
}

TEST_F(DeploymentTest, UnreadableOrIncompleteFilesGiveAnError) {
    const struct {
        const char* name;
        const char* text;  // nullptr: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"no deployment section", "[other]\nhost = x\n"},
    };
    for (const auto& c : cases) {
        // Removing first gives the "missing file" case no file at all; removing a file that does
        // not exist is not an error.
        std::filesystem::remove(file);
        if (c.text) write(c.text);
        std::string error;
        EXPECT_FALSE(load(error)) << c.name;
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
    }
}

// Any group or other read bit (040, 004) must give the readable warning and any write bit (020,
// 002) the writable one; for example 0620 has only the group write bit and gives only the writable
// warning.
TEST_F(DeploymentTest, WarnsWhenOthersCanReadOrWriteTheFileButNeverPrintsThePassword) {
    const struct {
        mode_t mode;
        bool readable_warning, writable_warning;
    } cases[] = {
        {0600, false, false}, {0400, false, false}, {0640, true, false}, {0604, true, false},
        {0622, false, true},  {0620, false, true},  {0602, false, true}, {0660, true, true},
        {0666, true, true},
    };
    for (const auto& c : cases) {
        write("[deployment]\nhost = h\npassword = TopSecret99\n", c.mode);
        std::string error;
        ::testing::internal::CaptureStderr();
        const bool loaded = load(error).has_value();
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Loading succeeds for every mode: wrong permissions are warned about, never refused.
        EXPECT_TRUE(loaded) << error;
        EXPECT_EQ(err.find("ist für andere lesbar") != std::string::npos, c.readable_warning)
            << std::oct << c.mode << ": " << err;
        EXPECT_EQ(err.find("ist für andere beschreibbar") != std::string::npos, c.writable_warning)
            << std::oct << c.mode << ": " << err;
        EXPECT_EQ(err.find("TopSecret99"), std::string::npos);
    }
}

}  // namespace
}  // namespace merido
