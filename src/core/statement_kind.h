#pragma once
// Whether a statement only reads, judged from its first keyword; used to decide whether a
// statement whose answer was lost may be sent a second time.
#include <string_view>

namespace merido::core {

// True for SELECT, SHOW, VALUES and TABLE statements (after blanks and comments). Anything else,
// WITH included (a data-modifying CTE writes), counts as a write.
bool is_read_only_statement(std::string_view sql);

}  // namespace merido::core
