#pragma once
// The per-user settings file: calendar filter choices remembered per user name.
#include <filesystem>
#include <string>

#include "core/ini.h"

namespace merido {

class ConfigManager {
public:
    // Reads <app_data_dir>/config.ini; an empty folder means the platform's own
    // (~/.config/Merido, or %APPDATA%\Merido on Windows). Never throws: a folder that cannot be
    // made or a file that cannot be read (not a regular file, over 1 MB) leaves the settings
    // empty, and a damaged file gives the sections that read; either way with a note on stderr.
    explicit ConfigManager(std::filesystem::path app_data_dir = {});

    std::string get_user_setting(const std::string& username, const std::string& key,
                                 const std::string& default_value) const;
    // Stores the value and rewrites the file; throws std::runtime_error when writing fails
    // (the value stays set in memory).
    void set_user_setting(const std::string& username, const std::string& key,
                          const std::string& value);
    // Replaces the file with the content in memory; a file that could not be read whole at
    // start is first kept beside it as config.ini.damaged (or .damaged.2, .3, ... when that
    // name is taken).
    void _save();

    const std::filesystem::path& app_data_dir() const { return app_data_dir_; }
    const std::filesystem::path& config_file() const { return config_file_; }
    const core::IniDocument& config() const { return config_; }

private:
    std::filesystem::path app_data_dir_;
    std::filesystem::path config_file_;
    core::IniDocument config_;
    bool damaged_file_ = false;
};

// The settings folder: <appdata>/Merido on Windows when APPDATA is set, otherwise
// <home>/.config/Merido.
std::filesystem::path app_data_dir_for(bool windows, const char* appdata,
                                       const std::filesystem::path& home);
// app_data_dir_for this system, its APPDATA and the user's home folder.
std::filesystem::path default_app_data_dir();

}  // namespace merido
