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

std::optional<IniDocument> IniDocument::parse(std::string_view text, std::string& error) {
    IniDocument document;
    Section* section = nullptr;
    std::string* value = nullptr;  // the value that an indented line continues
    std::size_t line_number = 0;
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
        if (content.front() == '[' && content.back() == ']' && content.size() >= 2) {
            const std::string name(content.substr(1, content.size() - 2));
            auto found = std::find_if(document.sections_.begin(), document.sections_.end(),
                                      [&](const Section& s) { return s.name == name; });
            if (found == document.sections_.end()) {
                document.sections_.push_back(Section{name, {}});
                found = std::prev(document.sections_.end());
            }
            section = &*found;
            continue;
        }
        if (section == nullptr) {
            error = error_at(line_number, "entry outside of any [section]");
            return std::nullopt;
        }
        const auto separator = line.find_first_of("=:");
        if (separator == std::string_view::npos) {
            error = error_at(line_number, "neither '=' nor ':' in line");
            return std::nullopt;
        }
        const std::string key = lower(trim(line.substr(0, separator)));
        if (key.empty()) {
            error = error_at(line_number, "empty key");
            return std::nullopt;
        }
        // Only the value's outer ends are trimmed, once its last continuation line is read;
        // blanks at the end of an inner line are part of the value.
        std::string_view first = line.substr(separator + 1);
        first.remove_prefix(std::min(first.size(), first.find_first_not_of(BLANKS)));
        auto entry = std::find_if(section->entries.begin(), section->entries.end(),
                                  [&](const auto& e) { return e.first == key; });
        if (entry == section->entries.end()) {
            section->entries.emplace_back(key, std::string(first));
            entry = std::prev(section->entries.end());
        } else {
            entry->second = std::string(first);
        }
        value = &entry->second;
    }
    if (value != nullptr) *value = std::string(trim(*value));
    return document;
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
    const std::string wanted = lower(key);
    for (const Section& s : sections_) {
        if (s.name != section) continue;
        for (const auto& [k, v] : s.entries) {
            if (k == wanted) return v;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    check_section(section);
    const std::string wanted = lower(key);
    check_key(wanted);
    auto found = std::find_if(sections_.begin(), sections_.end(),
                              [&](const Section& s) { return s.name == section; });
    if (found == sections_.end()) {
        sections_.push_back(Section{std::string(section), {}});
        found = std::prev(sections_.end());
    }
    for (auto& [k, v] : found->entries) {
        if (k == wanted) {
            v = std::string(value);
            return;
        }
    }
    found->entries.emplace_back(wanted, std::string(value));
}

bool IniDocument::has_section(std::string_view section) const {
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const Section& s) { return s.name == section; });
}

}  // namespace merido::core
