// Process start to first screen drawn: builds the real application object against the database
// named by the MERIDO_TEST_DB_* variables, draws once, prints the time and exits.
// Run the whole process under a timer for the figure that users feel.
#include <time.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/absence_manager.h"
#include "support/bench_env.h"
#include "support/test_db.h"
#include "tk/scripted_dialogs.h"

namespace {

// Seconds since the process was started, from the kernel's own start time.
double seconds_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    unsigned long long start_ticks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) start_ticks = std::stoull(field);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
    return now - static_cast<double>(start_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
    merido::tk::Interp root;
    merido::tk::ScriptedDialogs dialogs;
    merido::AppEnvironment env = merido::test::bench_environment(dialogs, "bench");
    merido::AbsenceManager app(root, env);
    root.update();
    std::printf("first screen drawn after %.1f ms\n", seconds_since_process_start() * 1000.0);
    return dialogs.shown.empty() ? 0 : 1;
}
