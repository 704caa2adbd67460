#pragma once
// INI text model: exact section names, keys without letter case, values kept verbatim.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace merido::core {

class IniDocument {
public:
    struct Section {
        std::string name;
        // Keys are stored lower-cased; order is first-read or first-added.
        std::vector<std::pair<std::string, std::string>> entries;
    };

    // Reads INI text. Blank lines and lines starting with '#' or ';' are skipped, "key = value"
    // and "key: value" both work, blanks around keys and values are removed, an indented line
    // continues the previous value. Returns nullopt and sets `error` for text it cannot read.
    static std::optional<IniDocument> parse(std::string_view text, std::string& error);

    // "[section]" lines, "key = value" lines, one blank line after each section.
    // parse(serialize()) gives back the same values for any text (percent signs included).
    std::string serialize() const;

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Adds the section at the end and the key at the end of its section when missing.
    void set(std::string_view section, std::string_view key, std::string_view value);
    bool has_section(std::string_view section) const;
    const std::vector<Section>& sections() const { return sections_; }

private:
    std::vector<Section> sections_;
};

}  // namespace merido::core
