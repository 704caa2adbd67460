// The per-user settings file: location, format, round trips and what happens when the file
// cannot be used.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "settings/config_manager.h"

namespace merido {
namespace {

namespace fs = std::filesystem;

class ConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        base = fs::temp_directory_path() / ("merido-config-" + std::to_string(rd()));
        dir = base / "nested" / "Merido";
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path file() const { return dir / "config.ini"; }
    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const std::string& text) const {
        fs::create_directories(dir);
        std::ofstream(file(), std::ios::binary) << text;
    }

    fs::path base;
    fs::path dir;
};

// Constructing the manager alone creates the whole folder chain but writes no file yet, and every
// lookup returns the default the caller passes because nothing is stored.
TEST_F(ConfigManagerTest, ANewUserGetsTheCallersDefaultsAndTheFolderIsCreated) {
    ConfigManager config(dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(config.get_user_setting("anna", "filter_dept", "Alle Abteilungen"),
              "Alle Abteilungen");
    EXPECT_EQ(config.get_user_setting("anna", "filter_group", "Alle Gruppen"), "Alle Gruppen");
    EXPECT_EQ(config.get_user_setting("anna", "filter_team", "Alle Teams"), "Alle Teams");
    EXPECT_EQ(config.config_file(), file());
}

// The values carry characters that mean something in INI syntax (percent signs, brackets,
// semicolons, hash, equals, colon, quotes), and the user names differ only in case or contain
// brackets and blanks; every one must come back unchanged.
TEST_F(ConfigManagerTest, AnyTextSurvivesARestartAndAnnaAndannaStaySeparate) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Anna", "100 % Vertrieb %(x)s %%"},
        {"anna", "Büro [1] ; # = : 🏠"},
        {"a]b [c", "{unbalanced \"quote'"},
        {" blank ", "%"},
    };
    {
        // The inner block destroys the first manager before the second one is built, so the reread
        // below can only get its values from the file on disk.
        ConfigManager config(dir);
        for (const auto& [user, value] : values)
            config.set_user_setting(user, "filter_dept", value);
        for (const auto& [user, value] : values)
            EXPECT_EQ(config.get_user_setting(user, "filter_dept", "-"), value);
    }
    ConfigManager reread(dir);
    for (const auto& [user, value] : values)
        EXPECT_EQ(reread.get_user_setting(user, "filter_dept", "-"), value) << user;
    const std::string text = read(file());
    // rfind with position 0 is a starts-with test: the file opens with Anna's section in insertion
    // order, the key, " = ", the raw value with no escaping of %, then one blank line before the
    // next section.
    EXPECT_EQ(text.rfind("[USER_Anna]\nfilter_dept = 100 % Vertrieb %(x)s %%\n\n[USER_anna]\n", 0),
              0u)
        << text;
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // Only the permission bits are compared: the file must be readable and writable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The planted file has comments, a foreign section, a colon separator, an upper-case key and
// blanks around the key and value; the checks show keys are matched case-insensitively, values are
// trimmed, and section names are case-sensitive.
TEST_F(ConfigManagerTest, HandWrittenFilesAreReadLenientlyAndWrittenBackInOrder) {
    write(
        "# Kommentar\n"
        "[fremd]\n"
        "Farbe: blau\n"
        "\n"
        "; noch ein Kommentar\n"
        "[USER_anna]\n"
        "  FILTER_DEPT   =   Lager   \n"
        "filter_team=Team A\n"
        "[USER_bert]\n"
        "filter_dept = Büro\n");
    ConfigManager config(dir);
    EXPECT_EQ(config.get_user_setting("anna", "filter_dept", "-"), "Lager");
    EXPECT_EQ(config.get_user_setting("anna", "Filter_Team", "-"), "Team A");
    EXPECT_EQ(config.get_user_setting("ANNA", "filter_dept", "-"), "-");

    // Every save rewrites the whole file: comments are dropped, keys are lowercased, the foreign
    // section keeps its place, anna's existing key is updated in place, and the new user carl is
    // appended at the end.
    config.set_user_setting("anna", "filter_team", "Team B");
    config.set_user_setting("carl", "filter_group", "Nord");
    EXPECT_EQ(read(file()),
              "[fremd]\nfarbe = blau\n\n"
              "[USER_anna]\nfilter_dept = Lager\nfilter_team = Team B\n\n"
              "[USER_bert]\nfilter_dept = Büro\n\n"
              "[USER_carl]\nfilter_group = Nord\n\n");
}

TEST_F(ConfigManagerTest, BlanksAroundAValueAreGoneAfterTheNextStart) {
    // Each temporary manager lives for a single statement, so the first one saves the value and
    // the second one reads it back fresh from the file; the leading blanks and the trailing tab
    // are stripped by then.
    ConfigManager(dir).set_user_setting("anna", "filter_dept", "  Lager \t");
    EXPECT_EQ(ConfigManager(dir).get_user_setting("anna", "filter_dept", "-"), "Lager");
}

// Two ways the file can be unusable: text with lines before any section header plus the control
// bytes 0x01 and 0xff, or a directory standing where the file should be.
TEST_F(ConfigManagerTest, AFileThatCannotBeUsedStartsEmptySaysSoAndIsKeptAside) {
    const struct {
        const char* what;
        bool as_directory;
        std::string content;
    } cases[] = {
        {"unparsable", false, "kein ini\n\x01\xff ohne Abschnitt\n"},
        {"unreadable", true, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so a damaged copy left by the previous case
        // cannot satisfy the checks.
        fs::remove_all(base);
        fs::create_directories(dir);
        if (c.as_directory) {
            fs::create_directory(file());
        } else {
            write(c.content);
        }
        // Standard error is captured only around the constructor, so the check below sees just the
        // warning, which must name the file.
        testing::internal::CaptureStderr();
        ConfigManager config(dir);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("config.ini"), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(config.get_user_setting("anna", "filter_dept", "-"), "-");

        // After the first save the bad file is kept as config.ini.damaged and a fresh file is
        // written, which a new manager then reads; for the directory case only its existence is
        // checked.
        config.set_user_setting("anna", "filter_dept", "Lager");
        EXPECT_EQ(ConfigManager(dir).get_user_setting("anna", "filter_dept", "-"), "Lager");
        const fs::path kept = dir / "config.ini.damaged";
        EXPECT_TRUE(fs::exists(kept)) << c.what;
        if (!c.as_directory) {
            EXPECT_EQ(read(kept), c.content);
        }
    }
}

// Each case places something at the file's path that must be neither opened for reading nor read
// to its end, and that must be handled like a damaged file.
TEST_F(ConfigManagerTest, OnlyARegularFileOfAtMostOneMegabyteIsRead) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        // A FIFO nobody writes to: opening it for reading would wait forever.
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        // Reading would never end.
        {"symlink to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"over 1 MB",
         [](const fs::path& f) {
             // The first two lines are valid, and a comment of 2^20 x's pushes the size past
             // 1048576 bytes, so the rejection can only come from the size.
             std::ofstream(f, std::ios::binary)
                 << "[USER_anna]\nfilter_dept = Lager\n# " << std::string(1 << 20, 'x') << "\n";
         }},
    };
    for (const auto& c : cases) {
        fs::remove_all(base);
        fs::create_directories(dir);
        c.make(file());
        // In a child process with an alarm and a memory cap, so a start that hangs or reads
        // without end fails instead of stalling the tests.
        const auto start_save_and_reread = [this] {
            ::alarm(60);
            // Caps the address space at 4 << 30 bytes (4 GiB) as both soft and hard limit, so
            // endless reading fails instead of growing without bound.
            const rlimit memory{std::size_t{4} << 30, std::size_t{4} << 30};
            ::setrlimit(RLIMIT_AS, &memory);
            ConfigManager config(dir);
            // Return codes 1 to 4 name the first check that failed and become the child's exit
            // code; 0 means every check passed.
            if (config.get_user_setting("anna", "filter_dept", "-") != "-") return 1;
            config.set_user_setting("anna", "filter_team", "T");
            // After the save a regular file must stand at the path, in place of the FIFO or the
            // symlink.
            if (!fs::is_regular_file(file())) return 2;
            if (ConfigManager(dir).get_user_setting("anna", "filter_team", "-") != "T") return 3;
            // What stood there is kept aside, a FIFO or a symlink as it was.
            if (!fs::exists(fs::symlink_status(dir / "config.ini.damaged"))) return 4;
            return 0;
        };
        // EXPECT_EXIT runs the lambda in a child process; besides exit code 0, the child's
        // standard error must match "config.ini", so the warning has to name the file.
        EXPECT_EXIT(std::exit(start_save_and_reread()),
            testing::ExitedWithCode(0), "config.ini")
            << c.what;
    }
    // Exactly 1 MB is still a settings file.
    fs::remove_all(base);
    const std::string head = "[USER_anna]\nfilter_dept = Lager\n# ";
    // The head, plus (1 << 20) - head.size() - 1 x's, plus the newline add up to exactly 1048576
    // bytes, so the limit is inclusive.
    write(head + std::string((1 << 20) - head.size() - 1, 'x') + "\n");
    // Guards the arithmetic above: if the size were off, the next check would test nothing.
    ASSERT_EQ(fs::file_size(file()), 1u << 20);
    EXPECT_EQ(ConfigManager(dir).get_user_setting("anna", "filter_dept", "-"), "Lager");
}

TEST_F(ConfigManagerTest, ADamagedFileKeepsEverySectionThatReadsAndEveryEarlierCopy) {
    // Bert's header lacks its closing bracket, and carl's section has a line without an equals
    // sign in the middle.
    const std::string first =
        "[USER_anna]\nfilter_dept = Lager\n\n"
        "[USER_bert\nfilter_dept = Fremd\nfilter_team = Fremd\n\n"
        "[USER_carl]\nfilter_team = Team C\nkaputt\nfilter_group = Nord\n";
    write(first);
    testing::internal::CaptureStderr();
    ConfigManager config(dir);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("config.ini"), std::string::npos) << err;
    EXPECT_EQ(config.get_user_setting("anna", "filter_dept", "-"), "Lager");
    EXPECT_EQ(config.get_user_setting("carl", "filter_team", "-"), "Team C");
    // Carl's line after the broken "kaputt" line is still read, so one bad line does not end the
    // section.
    EXPECT_EQ(config.get_user_setting("carl", "filter_group", "-"), "Nord");
    // Bert's lines after the broken header belong to no section that read; they do not land in
    // anna's section either.
    EXPECT_EQ(config.get_user_setting("bert", "filter_dept", "-"), "-");
    EXPECT_EQ(config.get_user_setting("anna", "filter_team", "-"), "-");

    config.set_user_setting("anna", "filter_team", "T");
    // The first save moves the original text, byte for byte, to config.ini.damaged.
    EXPECT_EQ(read(dir / "config.ini.damaged"), first);
    // The sections that were read survive into the rewritten file.
    EXPECT_EQ(ConfigManager(dir).get_user_setting("carl", "filter_team", "-"), "Team C");

    // A second and a third damage keep the earlier copies.
    const std::string second = "[USER_anna\n";
    const std::string third = "[USER_anna]\nohne Gleichheitszeichen\n";
    // Each pass plants another damaged file and saves; an existing copy is never overwritten, so
    // the next ones take the suffixes .2 and .3.
    for (const auto& text : {second, third}) {
        write(text);
        testing::internal::CaptureStderr();
        ConfigManager(dir).set_user_setting("dora", "filter_dept", "D");
        // The captured warning is discarded only to keep it out of the test log.
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(read(dir / "config.ini.damaged"), first);
    EXPECT_EQ(read(dir / "config.ini.damaged.2"), second);
    EXPECT_EQ(read(dir / "config.ini.damaged.3"), third);
    EXPECT_EQ(ConfigManager(dir).get_user_setting("dora", "filter_dept", "-"), "D");
}

TEST_F(ConfigManagerTest, AnEmptyFileIsAnEmptySettingsFileNotADamagedOne) {
    // A zero-byte file must not count as damaged: no warning on start, and no copy after the save.
    write("");
    testing::internal::CaptureStderr();
    ConfigManager config(dir);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    config.set_user_setting("anna", "filter_dept", "Lager");
    EXPECT_FALSE(fs::exists(dir / "config.ini.damaged"));
}

TEST_F(ConfigManagerTest, AFailedWriteThrowsKeepsTheOldFileAndTheNewValueInMemory) {
    {
        ConfigManager config(dir);
        // Gives the file a valid earlier state to compare against after the failed save.
        config.set_user_setting("anna", "filter_dept", "Lager");
    }
    const std::string before = read(file());
    ConfigManager config(dir);
    // A directory where the temporary file must go: no write can succeed, even for root.
    fs::create_directory(dir / "config.ini.tmp");
    // The new value is already in memory when the save throws, and the old file on disk stays
    // exactly as it was.
    EXPECT_THROW(config.set_user_setting("anna", "filter_dept", "Büro"), std::runtime_error);
    EXPECT_EQ(config.get_user_setting("anna", "filter_dept", "-"), "Büro");
    EXPECT_EQ(read(file()), before);

    fs::remove(dir / "config.ini.tmp");
    // Once the obstacle is gone, a save of any key writes the whole in-memory state, including the
    // value whose earlier save failed.
    config.set_user_setting("anna", "filter_team", "T");
    EXPECT_EQ(ConfigManager(dir).get_user_setting("anna", "filter_dept", "-"), "Büro");
}

TEST_F(ConfigManagerTest, ALeftoverTemporaryFileDoesNotWidenTheModes) {
    fs::create_directories(dir);
    const fs::path temp = dir / "config.ini.tmp";
    std::ofstream(temp) << "alt";
    // A stale temporary file with mode 0644 must not pass its mode on: the saved file is 0600 and
    // the temporary is gone afterwards.
    fs::permissions(temp, fs::perms(0644));
    ConfigManager(dir).set_user_setting("anna", "filter_dept", "Lager");
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(temp));
}

// app_data_dir_for takes the Windows flag, the APPDATA value and the home folder; only Windows
// with a non-empty APPDATA uses it, and every other case falls back to home/.config/Merido.
TEST(ConfigFolderTest, WindowsUsesAppDataElseTheHomeConfigFolder) {
    const struct {
        bool windows;
        const char* appdata;
        fs::path expected;
    } cases[] = {
        {true, "/roaming", fs::path("/roaming") / "Merido"},
        {true, nullptr, fs::path("/home/x") / ".config" / "Merido"},
        {true, "", fs::path("/home/x") / ".config" / "Merido"},
        {false, "/roaming", fs::path("/home/x") / ".config" / "Merido"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app_data_dir_for(c.windows, c.appdata, "/home/x"), c.expected);
}

}  // namespace
}  // namespace merido
