#include "settings/config_manager.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace merido {

namespace {

std::string section_for(const std::string& username) { return "USER_" + username; }

std::filesystem::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path default_app_data_dir() {
#ifdef _WIN32
    if (const char* appdata = std::getenv("APPDATA"); appdata && *appdata)
        return std::filesystem::path(appdata) / "Merido";
#endif
    return home_dir() / ".config" / "Merido";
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
    if (!std::filesystem::exists(config_file_, ec)) return;
    std::ifstream in(config_file_, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        std::cerr << "Einstellungsdatei " << config_file_
                  << " nicht lesbar; es gelten die Standardwerte." << std::endl;
        return;
    }
    std::string error;
    if (auto parsed = core::IniDocument::parse(text.str(), error)) {
        config_ = std::move(*parsed);
    } else {
        std::cerr << "Einstellungsdatei " << config_file_ << " fehlerhaft (" << error
                  << "); es gelten die Standardwerte." << std::endl;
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

void ConfigManager::_save() const {
    // Written beside the target and renamed over it, so a failure part-way leaves the previous
    // file whole; owner-only, since it tells who signs in on this machine.
    const std::string data = config_.serialize();
    const std::filesystem::path temp = config_file_.string() + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Einstellungen nicht speicherbar: " + std::string(std::strerror(errno)));
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw std::runtime_error("Einstellungen nicht speicherbar: " + std::string(std::strerror(err)));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    int synced = ::fsync(fd);
    int sync_err = errno;
    if (::close(fd) != 0 || synced != 0) {
        int err = synced != 0 ? sync_err : errno;
        ::unlink(temp.c_str());
        throw std::runtime_error("Einstellungen nicht speicherbar: " + std::string(std::strerror(err)));
    }
    if (::rename(temp.c_str(), config_file_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::runtime_error("Einstellungen nicht speicherbar: " + std::string(std::strerror(err)));
    }
}

}  // namespace merido
