#pragma once
// Where the files delivered with the program live.
#include <filesystem>

namespace merido {

// The installed data folder (share/merido beside or above the executable), else the working
// directory made absolute.
std::filesystem::path default_resource_dir();

}  // namespace merido
