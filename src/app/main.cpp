/*
 * Starts the program: builds the Tk interpreter, the dialogs and the application, then runs Tk
 * events until a quit is requested or no main window remains.
 */
#include <tk.h>

#include <cstdlib>
#include <exception>
#include <iostream>

#include "app/absence_manager.h"
#include "app/platform.h"

int main() {
    merido::platform::hide_console_window();
    try {
        merido::tk::Interp root;
        merido::tk::TkDialogs dialogs(root);
        merido::AppEnvironment env;
        env.dialogs = &dialogs;
        env.exit = [](int status) { std::exit(status); };
        merido::AbsenceManager app(root, std::move(env));
        while (!app.quit_requested() && Tk_GetNumMainWindows() > 0) Tcl_DoOneEvent(0);
    } catch (const std::exception& e) {
        // Exceptions from setup or the event loop end the program with status 1.
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}
