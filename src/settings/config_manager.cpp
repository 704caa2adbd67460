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
#include <utility>

namespace merido {

namespace {

// A settings file of a few users is a few kB; anything this large is not one of ours.
constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;

std::string section_for(const std::string& username) { return "USER_" + username; }

std::filesystem::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

// A file descriptor closed when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd& operator=(UniqueFd&&) = delete;

    int get() const { return fd_; }
    // Closes now: false (with errno) when the kernel reports a failed write at close.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

[[noreturn]] void throw_save_error(int error) {
    throw std::runtime_error("Einstellungen nicht speicherbar: " +
                             std::string(std::strerror(error)));
}

// The whole file, or false with errno's reason (ENOENT when there is no file; EINVAL for
// something that is not a regular file, EFBIG for one over MAX_SETTINGS_BYTES).
bool read_file(const std::filesystem::path& file, std::string& text, int& error) {
    // Non-blocking, so that a FIFO put there does not wait forever for a writer.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = errno;
        return false;
    }
    // A device behind a symlink (/dev/zero) would never end; a directory cannot be read.
    if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
        return false;
    }
    if (st.st_size > static_cast<off_t>(MAX_SETTINGS_BYTES)) {
        error = EFBIG;
        return false;
    }
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > MAX_SETTINGS_BYTES) {
            error = EFBIG;
            return false;
        }
    }
}

// A name beside the file that nothing holds yet: config.ini.damaged, then config.ini.damaged.2,
// .3 and so on, so every earlier damaged copy is kept.
std::filesystem::path free_damaged_name(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged";
    struct stat st {};
    if (::lstat(base.c_str(), &st) != 0 && errno == ENOENT) return base;
    for (int n = 2;; ++n) {
        const std::string candidate = base + "." + std::to_string(n);
        if (::lstat(candidate.c_str(), &st) != 0 && errno == ENOENT) return candidate;
    }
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
        const std::string reason = read_error == EINVAL ? "keine gewöhnliche Datei"
                                   : read_error == EFBIG ? "größer als 1 MB"
                                                         : std::strerror(read_error);
        std::cerr << "Einstellungsdatei " << config_file_ << " nicht lesbar (" << reason
                  << "); es gelten die Standardwerte." << std::endl;
        damaged_file_ = true;
        return;
    }
    auto reading = core::IniDocument::read(text);
    config_ = std::move(reading.document);
    if (!reading.problems.empty()) {
        std::cerr << "Einstellungsdatei " << config_file_ << " teilweise fehlerhaft ("
                  << reading.problems.front();
        if (reading.problems.size() > 1) {
            std::cerr << " und " << reading.problems.size() - 1 << " weitere Stellen";
        }
        std::cerr << "); die lesbaren Abschnitte gelten, der Rest wird übergangen." << std::endl;
        damaged_file_ = true;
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
    auto fail = [&temp](int error) {
        ::unlink(temp.c_str());
        throw_save_error(error);
    };
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.get() < 0) throw_save_error(errno);
    // A temporary file left over from an earlier crash keeps its old mode through O_CREAT.
    if (::fchmod(fd.get(), 0600) != 0) fail(errno);
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd.get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0) fail(errno);
    if (!fd.close()) fail(errno);
    if (damaged_file_) {
        // The settings left out what this file held beyond its readable sections; keep it for
        // whoever wants to look at it instead of overwriting it or an earlier copy.
        const std::filesystem::path kept = free_damaged_name(config_file_);
        if (::rename(config_file_.c_str(), kept.c_str()) == 0 || errno == ENOENT)
            damaged_file_ = false;
    }
    if (::rename(temp.c_str(), config_file_.c_str()) != 0) fail(errno);
}

}  // namespace merido
