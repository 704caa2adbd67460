#include "app/resources.h"

#include "app/platform.h"

#ifndef MERIDO_SYSCONF_DIR
#define MERIDO_SYSCONF_DIR "/etc/merido"
#endif

namespace merido {

std::filesystem::path default_resource_dir() {
    std::error_code ec;
    auto exe_dir = platform::executable_dir();
    if (!exe_dir.empty()) {
        for (auto candidate : {exe_dir / "share" / "merido", exe_dir / ".." / "share" / "merido"}) {
            if (std::filesystem::is_directory(candidate, ec))
                return std::filesystem::weakly_canonical(candidate, ec);
        }
    }
    return std::filesystem::absolute(std::filesystem::current_path(ec), ec);
}

std::filesystem::path deployment_file_for(const std::filesystem::path& exe_dir,
                                          const std::filesystem::path& sysconf_dir) {
    std::error_code ec;
    // Only a build tree has the data folder directly beside the program; an installed program
    // keeps its settings where the operator's other system settings are.
    const auto beside = exe_dir / "share" / "merido";
    if (!exe_dir.empty() && std::filesystem::is_directory(beside, ec)) {
        return beside / "deployment.ini";
    }
    return sysconf_dir / "deployment.ini";
}

std::filesystem::path default_deployment_file() {
    return deployment_file_for(platform::executable_dir(), MERIDO_SYSCONF_DIR);
}

}  // namespace merido
