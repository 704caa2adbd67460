#pragma once
// The few operating-system calls the program makes; the Windows-only ones do nothing elsewhere.
#include <filesystem>
#include <string_view>

namespace merido::platform {

// Hides the process's console window where there is one (Windows); nothing elsewhere.
void hide_console_window();
// Sets the taskbar application id (Windows); false where the call does not exist.
bool set_app_user_model_id(std::string_view id);
// Folder of the running executable; empty when it cannot be found.
std::filesystem::path executable_dir();

}  // namespace merido::platform
