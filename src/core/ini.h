#pragma once
// INI text model: exact section names, keys without letter case, values kept verbatim.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

    struct Reading;

    // Reads INI text in one pass, in time linear in its length. Blank lines and lines starting
    // with '#' or ';' are skipped, "key = value" and "key: value" both work, blanks around keys
    // and values are removed, an indented line continues the previous value. A line that does
    // not read is left out and named in `problems`; after a header that does not read, the
    // lines up to the next good header are left out too, so no key lands in the wrong section.
    static Reading read(std::string_view text);
    // As read, but all or nothing: nullopt, with the first problem in `error`, unless every
    // line reads.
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
    // The section's position, adding it at the end when missing.
    std::size_t section_at(std::string_view name);
    // The key's value in that section, adding the key (with an empty value) when missing.
    std::string& value_of(std::size_t section, std::string&& key);

    std::vector<Section> sections_;
    // Positions in sections_ and in each section's entries, so reading and lookups do not
    // search lists that may hold hundreds of thousands of entries.
    std::unordered_map<std::string, std::size_t> section_index_;
    std::vector<std::unordered_map<std::string, std::size_t>> key_index_;
};

struct IniDocument::Reading {
    IniDocument document;
    // "line N: what", one for each line left out.
    std::vector<std::string> problems;
};

}  // namespace merido::core
