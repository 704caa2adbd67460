#include "core/ini.h"

#include <algorithm>
#include <stdexcept>

namespace merido::core {
namespace {

constexpr std::string_view BLANKS = " \t\r\n\f\v";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(BLANKS);
    return text.substr(first, last - first + 1);
}

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return result;
}

bool starts_with_blank(std::string_view line) {
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// The writer indents continuation lines with exactly one tab, so removing just that tab gives
// back inner blanks unchanged; lines indented by hand with spaces lose all their indentation.
std::string_view continuation_text(std::string_view line) {
    if (line.front() == '\t') return line.substr(1);
    return line.substr(line.find_first_not_of(' '));
}

std::string error_at(std::size_t line_number, std::string_view what) {
    return "line " + std::to_string(line_number) + ": " + std::string(what);
}

// Keys the reader could not give back unchanged are refused when they are set.
void check_key(std::string_view key) {
    if (key.empty() || trim(key) != key || key.find_first_of("=:\n\r") != std::string_view::npos ||
        key.front() == '[' || key.front() == '#' || key.front() == ';') {
        throw std::invalid_argument("key cannot be stored in an INI file: " + std::string(key));
    }
}

void check_section(std::string_view name) {
    if (name.find_first_of("\n\r") != std::string_view::npos) {
        throw std::invalid_argument("section name cannot hold a line break");
    }
}

}  // namespace

std::size_t IniDocument::section_at(std::string_view name) {
    auto [it, added] = section_index_.try_emplace(std::string(name), sections_.size());
    if (added) {
        sections_.push_back(Section{std::string(name), {}});
        key_index_.emplace_back();
    }
    return it->second;
}

std::string& IniDocument::value_of(std::size_t section, std::string&& key) {
    auto& entries = sections_[section].entries;
    auto [it, added] = key_index_[section].try_emplace(key, entries.size());
    if (added) entries.emplace_back(std::move(key), std::string());
    return entries[it->second].second;
}

IniDocument::Reading IniDocument::read(std::string_view text) {
    Reading reading;
    IniDocument& document = reading.document;
    // None before the first header and after a bad one. A plain sentinel, not std::optional:
    // g++ 12 at -O3 warns falsely that an optional's value may be used uninitialized.
    constexpr std::size_t NO_SECTION = static_cast<std::size_t>(-1);
    std::size_t section = NO_SECTION;
    bool skipping_section = false;
    std::string* value = nullptr;  // the value that an indented line continues
    std::size_t line_number = 0;
    auto problem = [&](std::string_view what) {
        reading.problems.push_back(error_at(line_number, what));
    };
    while (!text.empty()) {
        ++line_number;
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        // Continuation comes first: a value line may itself begin with '#', ';' or '['.
        if (value != nullptr && starts_with_blank(line)) {
            value->push_back('\n');
            value->append(continuation_text(line));
            continue;
        }
        if (value != nullptr) *value = std::string(trim(*value));
        value = nullptr;

        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#' || content.front() == ';') continue;
        if (content.front() == '[') {
            if (content.back() == ']' && content.size() >= 2) {
                section = document.section_at(content.substr(1, content.size() - 2));
                skipping_section = false;
            } else {
                problem("section header without ']'");
                section = NO_SECTION;
                skipping_section = true;
            }
            continue;
        }
        if (section == NO_SECTION) {
            // One note for the lines of a damaged section, not one per line.
            if (!skipping_section) problem("entry outside of any [section]");
            skipping_section = true;
            continue;
        }
        const auto separator = line.find_first_of("=:");
        if (separator == std::string_view::npos) {
            problem("neither '=' nor ':' in line");
            continue;
        }
        std::string key = lower(trim(line.substr(0, separator)));
        if (key.empty()) {
            problem("empty key");
            continue;
        }
        // Only the value's outer ends are trimmed, once its last continuation line is read;
        // blanks at the end of an inner line are part of the value.
        std::string_view first = line.substr(separator + 1);
        first.remove_prefix(std::min(first.size(), first.find_first_not_of(BLANKS)));
        value = &document.value_of(section, std::move(key));
        *value = std::string(first);
    }
    if (value != nullptr) *value = std::string(trim(*value));
    return reading;
}

std::optional<IniDocument> IniDocument::parse(std::string_view text, std::string& error) {
    Reading reading = read(text);
    if (!reading.problems.empty()) {
        error = reading.problems.front();
        return std::nullopt;
    }
    return std::move(reading.document);
}

std::string IniDocument::serialize() const {
    std::string out;
    for (const Section& section : sections_) {
        out += '[';
        out += section.name;
        out += "]\n";
        for (const auto& [key, value] : section.entries) {
            out += key;
            out += " = ";
            for (char c : value) {
                out += c;
                if (c == '\n') out += '\t';
            }
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const auto found = section_index_.find(std::string(section));
    if (found == section_index_.end()) return std::nullopt;
    const auto& keys = key_index_[found->second];
    const auto entry = keys.find(lower(key));
    if (entry == keys.end()) return std::nullopt;
    return sections_[found->second].entries[entry->second].second;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    check_section(section);
    std::string wanted = lower(key);
    check_key(wanted);
    value_of(section_at(section), std::move(wanted)) = std::string(value);
}

bool IniDocument::has_section(std::string_view section) const {
    return section_index_.count(std::string(section)) != 0;
}

}  // namespace merido::core
