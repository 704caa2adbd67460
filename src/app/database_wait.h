#pragma once
// Waiting for the database without freezing the window: it keeps painting, takes no input.
#include <chrono>

#include "tk/interp.h"

namespace merido {

// Waits until `socket` is readable or `deadline` has passed (then false). After a short grace
// the open windows are held busy (busy cursor, no clicks, no keys) while Tk redraws them; timers
// do not run meanwhile, so nothing can start a second statement.
bool wait_for_database(tk::Interp& root, int socket, std::chrono::steady_clock::time_point deadline);

}  // namespace merido
