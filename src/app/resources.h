#pragma once
// Where the files delivered with the program live.
#include <filesystem>

namespace merido {

// The installed data folder (share/merido beside or above the executable), else the working
// directory made absolute.
std::filesystem::path default_resource_dir();

// The deployment settings for a program in `exe_dir`: in a build tree (share/merido beside the
// program) the file in that folder; for an installed program the one in `sysconf_dir`.
std::filesystem::path deployment_file_for(const std::filesystem::path& exe_dir,
                                          const std::filesystem::path& sysconf_dir);
// deployment_file_for the running program and the system folder it was built for.
std::filesystem::path default_deployment_file();

}  // namespace merido
