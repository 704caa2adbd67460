#include "core/pg_array.h"

namespace merido::core {

std::string pg_text_array(const std::vector<std::string>& elements) {
    std::string literal = "{";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) literal += ',';
        // Quoting every element keeps NULL, blanks, commas and braces as plain text.
        literal += '"';
        for (char c : elements[i]) {
            if (c == '"' || c == '\\') literal += '\\';
            literal += c;
        }
        literal += '"';
    }
    literal += '}';
    return literal;
}

}  // namespace merido::core
