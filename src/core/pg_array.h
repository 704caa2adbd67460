#pragma once
// PostgreSQL array literals, so a whole list travels as one bound text parameter.
#include <string>
#include <vector>

namespace merido::core {

// '{"a","b"}' with every element quoted and escaped; reads back as exactly these texts.
std::string pg_text_array(const std::vector<std::string>& elements);

}  // namespace merido::core
