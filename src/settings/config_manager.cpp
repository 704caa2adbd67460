#include "settings/config_manager.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace merido {

namespace {

std::string section_for(const std::string& username) { return "USER_" + username; }

std::filesystem::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

// The whole file, or false with errno's reason (ENOENT when there is no file).
bool read_file(const std::filesystem::path& file, std::string& text, int& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

std::filesystem::path app_data_dir_for(bool windows, const char* appdata,
                                       const std::filesystem::path& home) {
    if (windows && appdata && *appdata) return std::filesystem::path(appdata) / "Merido";
    return home / ".config" / "Merido";
}

std::filesystem::path default_app_data_dir() {
#ifdef _WIN32
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    return app_data_dir_for(windows, std::getenv("APPDATA"), home_dir());
}

ConfigManager::ConfigManager(std::filesystem::path app_data_dir)
    : app_data_dir_(app_data_dir.empty() ? default_app_data_dir() : std::move(app_data_dir)),
      config_file_(app_data_dir_ / "config.ini") {
    std::error_code ec;
    std::filesystem::create_directories(app_data_dir_, ec);
    if (ec) {
        std::cerr << "Einstellungsordner " << app_data_dir_ << " nicht anlegbar: " << ec.message()
                  << std::endl;
    }
    std::string text;
    int read_error = 0;
    if (!read_file(config_file_, text, read_error)) {
        if (read_error == ENOENT) return;
        std::cerr << "Einstellungsdatei " << config_file_ << " nicht lesbar ("
                  << std::strerror(read_error) << "); es gelten die Standardwerte." << std::endl;
        unusable_file_ = true;
        return;
    }
    std::string error;
    if (auto parsed = core::IniDocument::parse(text, error)) {
        config_ = std::move(*parsed);
    } else {
        std::cerr << "Einstellungsdatei " << config_file_ << " fehlerhaft (" << error
                  << "); es gelten die Standardwerte." << std::endl;
        unusable_file_ = true;
    }
}

std::string ConfigManager::get_user_setting(const std::string& username, const std::string& key,
                                            const std::string& default_value) const {
    return config_.get(section_for(username), key).value_or(default_value);
}

void ConfigManager::set_user_setting(const std::string& username, const std::string& key,
                                     const std::string& value) {
    config_.set(section_for(username), key, value);
    _save();
}

void ConfigManager::_save() {
    // Written beside the target and renamed over it, so a failure part-way leaves the previous
    // file whole; owner-only, since it tells who signs in on this machine.
    const std::string data = config_.serialize();
    const std::filesystem::path temp = config_file_.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("Einstellungen nicht speicherbar: " +
                                 std::string(std::strerror(errno)));
    // A temporary file left over from an earlier crash keeps its old mode through O_CREAT.
    if (::fchmod(fd, 0600) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        throw std::runtime_error("Einstellungen nicht speicherbar: " +
                                 std::string(std::strerror(err)));
    }
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error("Einstellungen nicht speicherbar: " +
                                     std::string(std::strerror(err)));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    int synced = ::fsync(fd);
    int sync_err = errno;
    if (::close(fd) != 0 || synced != 0) {
        int err = synced != 0 ? sync_err : errno;
        ::unlink(temp.c_str());
        throw std::runtime_error("Einstellungen nicht speicherbar: " +
                                 std::string(std::strerror(err)));
    }
    if (unusable_file_) {
        // The settings started empty because this file could not be used; keep it for whoever
        // wants to look at it instead of overwriting it.
        const std::filesystem::path kept = config_file_.string() + ".damaged";
        if (::rename(config_file_.c_str(), kept.c_str()) == 0 || errno == ENOENT)
            unusable_file_ = false;
    }
    if (::rename(temp.c_str(), config_file_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error("Einstellungen nicht speicherbar: " +
                                 std::string(std::strerror(err)));
    }
}

}  // namespace merido
