#pragma once
// The administrator's absence list order: newest start first, unreadable starts last.
#include <cstddef>
#include <string>
#include <vector>

namespace merido::core {

// Positions of `start_texts` in list order: starts that read as dates (parse_date), latest
// first, then the texts that do not, so an entry with a broken date still shows and can be
// corrected. Equal dates, and the unreadable texts among themselves, keep their given order.
std::vector<std::size_t> newest_first_order(const std::vector<std::string>& start_texts);

}  // namespace merido::core
