#include "app/absence_manager.h"

namespace merido {

// FIXME: the welcome screen's widgets come with the accounts screens; until then it only
// empties the content area and signs out.
void AbsenceManager::show_main_screen() {
    clear_content();
    current_user.reset();
}

}  // namespace merido
