/*
 * Linux versions of the platform calls: both Windows-only calls do nothing, and the executable's
 * folder comes from the /proc/self/exe link.
 */
#include "app/platform.h"

#include <system_error>

namespace merido::platform {

void hide_console_window() {}

bool set_app_user_model_id(std::string_view) { return false; }

std::filesystem::path executable_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

}  // namespace merido::platform
