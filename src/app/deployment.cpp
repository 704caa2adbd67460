/*
 * Reads and writes the deployment settings file, which is a single [deployment] section of an INI
 * document. load_deployment reads the whole file, warns about loose permissions, parses it and
 * fills a Deployment. It reports each failure through the error string rather than by throwing.
 * write_deployment goes the other way: it serializes the values under a warning header and creates
 * the file with owner-only permissions. It throws on any failure and removes a half-written file.
 */
#include "app/deployment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/ini.h"

namespace merido {

namespace {

constexpr std::string_view kSection = "deployment";

// The file holds the database password: anyone else who can read it can log in as the program,
// and anyone else who can write it can point the program at a server of their own.
void warn_if_open_to_others(const std::string& path) {
    struct stat info {};
    // A file that cannot be stat'ed gets no warning, since its contents have already been read.
    if (::stat(path.c_str(), &info) != 0) return;
    if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        std::cerr << "Warnung: " << path
                  << " ist für andere lesbar; die Datei enthält das Datenbankpasswort.\n";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        std::cerr << "Warnung: " << path
                  << " ist für andere beschreibbar; wer sie ändern kann, kann das Programm mit "
                     "einem anderen Server verbinden.\n";
    }
}

}  // namespace

std::optional<Deployment> load_deployment(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Einstellungsdatei " + path + " kann nicht gelesen werden: " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "Einstellungsdatei " + path + " kann nicht gelesen werden.";
        return std::nullopt;
    }
    warn_if_open_to_others(path);

    std::string parse_error;
    const std::optional<core::IniDocument> doc = core::IniDocument::parse(text.str(), parse_error);
    if (!doc) {
        error = "Einstellungsdatei " + path + " ist fehlerhaft: " + parse_error;
        return std::nullopt;
    }
    if (!doc->has_section(kSection)) {
        error = "Einstellungsdatei " + path + " hat keinen Abschnitt [deployment].";
        return std::nullopt;
    }
    // A key that is present but empty counts as missing. For example, "port =" leaves the port at
    // the default Deployment starts with, while an empty host, user or password stays an empty
    // string.
    const auto value = [&](std::string_view key, std::string fallback) {
        std::optional<std::string> v = doc->get(kSection, key);
        return v && !v->empty() ? *v : fallback;
    };

    Deployment d;
    d.db.host = value("host", "");
    // Port, database and ca_file fall back to whatever ConnectionSettings holds by default; the
    // other keys fall back to empty.
    d.db.port = value("port", d.db.port);
    d.db.database = value("database", d.db.database);
    d.db.user = value("user", "");
    d.db.password = value("password", "");
    d.db.ca_file = value("ca_file", d.db.ca_file);
    d.company_key = value("company_key", "");
    d.initial_password = value("initial_password", "");
    return d;
}

void write_deployment(const std::string& path, const Deployment& deployment) {
    core::IniDocument doc;
    const auto put = [&](std::string_view key, const std::string& value) {
        // Each value must stay on one line of the file. A line break is refused before anything is
        // written, so the rest of the value can never be read as a line of its own.
        if (value.find_first_of("\n\r") != std::string::npos)
            throw std::runtime_error("Der Wert für " + std::string(key) +
                                     " darf keinen Zeilenumbruch enthalten.");
        doc.set(kSection, key, value);
    };
    put("host", deployment.db.host);
    put("port", deployment.db.port);
    put("database", deployment.db.database);
    put("user", deployment.db.user);
    put("password", deployment.db.password);
    put("ca_file", deployment.db.ca_file);
    put("company_key", deployment.company_key);
    put("initial_password", deployment.initial_password);
    const std::string text = "# Enthält ein Datenbankpasswort: nur für den Eigentümer lesbar "
                             "lassen (Modus 600).\n" +
                             doc.serialize();

    // O_EXCL makes the call fail when the path already exists, so an existing settings file is
    // never overwritten. Mode 0600 applies from creation on, before any secret is written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Einstellungsdatei " + path +
                                 " kann nicht angelegt werden: " + std::strerror(errno));
    // The umask may have taken bits away, never added any; 600 is what the file must have.
    bool ok = ::fchmod(fd, 0600) == 0;
    // Write may accept fewer bytes than asked, so the loop continues with the remainder. EINTR
    // retries; a return of 0 or any other error stops with ok false.
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // Taken before close, so that close cannot overwrite the error left by fchmod or write.
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    // On any failure the partly written file is removed, so a later call can create it again
    // instead of running into O_EXCL.
    if (!ok) {
        ::unlink(path.c_str());
        throw std::runtime_error("Einstellungsdatei " + path +
                                 " kann nicht geschrieben werden: " + std::strerror(saved));
    }
}

}  // namespace merido
