/*
 * Tests IniDocument, which parses INI text into ordered sections of key/value entries, looks
 * values up, sets them and serialises the document back to text. Section names match
 * case-sensitively, while keys are stored in lower case and matched regardless of case. A strict
 * parse returns no document and an error naming the bad line. read instead keeps every readable
 * entry and lists one problem per line it drops. Round-trip tests show that any value read back
 * equals the value set, even one holding newlines or INI syntax, apart from blanks at either end.
 */
#include "core/ini.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merido::core {
namespace {

// Parses text expected to be valid. On failure the test is marked failed with the error text, and
// an empty document is still returned so the caller can go on.
IniDocument parse_ok(std::string_view text) {
    std::string error;
    auto document = IniDocument::parse(text, error);
    EXPECT_TRUE(document.has_value()) << error;
    return document.value_or(IniDocument{});
}

TEST(Ini, ReadsTheDocumentedForms) {
    // Covers both comment signs, both separators, mixed-case keys, padding around keys and values,
    // and CRLF line ends. The two headers differ only in case, so they stay separate sections.
    const auto document = parse_ok(
        "# settings\n"
        "; written by hand\n"
        "[USER_Anna]\n"
        "filter_dept = Vertrieb\n"
        "Filter_Group: Gruppe Nord\n"
        "\n"
        "  FILTER_TEAM   =   Team A   \n"
        "[USER_anna]\r\n"
        "filter_dept = Einkauf\r\n");
    EXPECT_EQ(document.get("USER_Anna", "filter_dept"), "Vertrieb");
    EXPECT_EQ(document.get("USER_Anna", "filter_group"), "Gruppe Nord");
    EXPECT_EQ(document.get("USER_Anna", "FILTER_TEAM"), "Team A");
    EXPECT_EQ(document.get("USER_anna", "filter_dept"), "Einkauf");
    // Neither a differently cased section name nor a key set only in the other section is found.
    EXPECT_EQ(document.get("USER_ANNA", "filter_dept"), std::nullopt);
    EXPECT_EQ(document.get("USER_anna", "filter_team"), std::nullopt);
    EXPECT_TRUE(document.has_section("USER_anna"));
    EXPECT_FALSE(document.has_section("user_anna"));
    ASSERT_EQ(document.sections().size(), 2u);
    // Entries keep their file order, and their keys are stored lower-cased.
    EXPECT_EQ(document.sections()[0].entries[1].first, "filter_group");
}

TEST(Ini, WritesSectionsInOrderWithBlankLineAfterEach) {
    IniDocument document;
    document.set("USER_Zoe", "filter_dept", "Vertrieb");
    document.set("USER_Anna", "Filter_Team", "Team A");
    document.set("USER_Zoe", "filter_group", "Alle Gruppen");
    document.set("USER_Zoe", "FILTER_DEPT", "Einkauf");
    // Sections come out in the order they were first set, not sorted. Setting FILTER_DEPT
    // overwrites the existing filter_dept entry in place instead of adding a new one.
    EXPECT_EQ(document.serialize(),
              "[USER_Zoe]\n"
              "filter_dept = Einkauf\n"
              "filter_group = Alle Gruppen\n"
              "\n"
              "[USER_Anna]\n"
              "filter_team = Team A\n"
              "\n");
}

TEST(Ini, DuplicateKeysKeepTheLastValue) {
    const auto document = parse_ok("[s]\nkey = first\nother = x\nKEY = second\n");
    EXPECT_EQ(document.get("s", "key"), "second");
    // The later KEY replaces the first value in place, so the section still has only two entries.
    EXPECT_EQ(document.sections()[0].entries.size(), 2u);
}

TEST(Ini, RepeatedSectionHeadersMerge) {
    // A second [a] header adds to the first section instead of creating a third.
    const auto document = parse_ok("[a]\nx = 1\n[b]\ny = 2\n[a]\nz = 3\n");
    ASSERT_EQ(document.sections().size(), 2u);
    EXPECT_EQ(document.get("a", "z"), "3");
}

class IniRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(IniRoundTrip, ValueReadsBackUnchanged) {
    const std::string& value = GetParam();
    IniDocument document;
    // The section name holds brackets and a non-ASCII letter, so section headers are round-tripped
    // as well as values.
    document.set("USER_Jörg [Werkstatt]", "filter_dept", value);
    document.set("USER_Jörg [Werkstatt]", "after", "still here");
    document.set("USER_other", "filter_dept", "x");
    std::string error;
    const auto reread = IniDocument::parse(document.serialize(), error);
    ASSERT_TRUE(reread.has_value()) << error << "\n" << document.serialize();
    EXPECT_EQ(reread->get("USER_Jörg [Werkstatt]", "filter_dept"), value);
    EXPECT_EQ(reread->get("USER_Jörg [Werkstatt]", "after"), "still here");
    EXPECT_EQ(reread->get("USER_other", "filter_dept"), "x");
    // Serialising the re-read document must give the same text, so repeated load and save cycles
    // do not change it.
    EXPECT_EQ(reread->serialize(), document.serialize());
}

// Values include INI syntax, comment signs, percent forms, and newlines followed by lines that
// look like headers, comments or continuations. They also include CR, a tab and an embedded NUL;
// the NUL needs a std::string with an explicit length, or the literal would stop short.
INSTANTIATE_TEST_SUITE_P(Values, IniRoundTrip,
                         testing::Values("", "Alle Abteilungen", "100% Vertrieb", "%(name)s", "%%",
                                         "a = b", "a: b", "=", ":", "[USER_x]", "[", "]",
                                         "; not a comment", "# not a comment", "Büro – Ärzte & Öl",
                                         "🏠 Homeoffice", "tab\tinside", "x\\n", "\"quoted\"",
                                         "line one\nline two", "a\n[other]\nb = c",
                                         "a\n# comment\n; more", "a\n\nb",
                                         "a\n  indented\n\tand tabbed", "a  \nb", "a\r\nb",
                                         "x\n=\n:", std::string("nul\0byte", 8)));

TEST(Ini, OuterBlanksOfValuesAreDropped) {
    IniDocument document;
    // Leading and trailing spaces, tabs and newlines are lost on reading, while the inner text
    // stays intact.
    document.set("s", "k", "  padded value \t");
    document.set("s", "m", "\nlines around\n");
    std::string error;
    const auto reread = IniDocument::parse(document.serialize(), error);
    ASSERT_TRUE(reread.has_value()) << error;
    EXPECT_EQ(reread->get("s", "k"), "padded value");
    EXPECT_EQ(reread->get("s", "m"), "lines around");
}

TEST(Ini, ContinuationLinesWrittenByHand) {
    // Each indented line continues the previous value; it is joined with a newline and its indent
    // is stripped.
    const auto document = parse_ok("[s]\nk = first\n    second\n\tthird\nnext = 1\n");
    EXPECT_EQ(document.get("s", "k"), "first\nsecond\nthird");
    EXPECT_EQ(document.get("s", "next"), "1");
}

struct BadIni {
    std::string text;
    std::string line;
};

class IniParseError : public testing::TestWithParam<BadIni> {};

// Only the "line N:" prefix is checked, not the wording of the message.
TEST_P(IniParseError, ReportsTheLine) {
    std::string error;
    EXPECT_EQ(IniDocument::parse(GetParam().text, error), std::nullopt);
    EXPECT_NE(error.find("line " + GetParam().line + ":"), std::string::npos) << error;
}

// Errors covered: an entry before any section, a line without a separator, an empty key, an
// indented line after a blank line and an unclosed header. The last case shows that an indented
// line before any section is also an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniParseError,
    testing::Values(BadIni{"key = value\n[s]\n", "1"}, BadIni{"# c\n\nkey = value\n", "3"},
                    BadIni{"[s]\nk = v\njust text\n", "3"}, BadIni{"[s]\n= value\n", "2"},
                    BadIni{"[s]\nk = v\n\n  orphan\n", "4"}, BadIni{"[s\n", "1"},
                    BadIni{"  indented = before any section\n", "1"}));

TEST(Ini, ReadingKeepsWhatReadsAndNamesEveryLineLeftOut) {
    const auto reading = IniDocument::read(
        "stray = before any section\n"
        "[USER_anna]\nfilter_dept = Lager\nkaputt\nfilter_team = A\n"
        "[USER_bert\nfilter_dept = Fremd\nfilter_team = Fremd\n"
        "[USER_carl]\n= leer\nfilter_dept = Einkauf\n");
    // The unclosed [USER_bert header is reported once, and the entries under it are dropped
    // without further reports, so they cannot leak into USER_anna.
    EXPECT_EQ(reading.problems,
              (std::vector<std::string>{"line 1: entry outside of any [section]",
                                        "line 4: neither '=' nor ':' in line",
                                        "line 6: section header without ']'",
                                        "line 10: empty key"}));
    const auto& document = reading.document;
    ASSERT_EQ(document.sections().size(), 2u);
    EXPECT_EQ(document.get("USER_anna", "filter_dept"), "Lager");
    EXPECT_EQ(document.get("USER_anna", "filter_team"), "A");  // not bert's value
    EXPECT_EQ(document.get("USER_carl", "filter_dept"), "Einkauf");
    EXPECT_FALSE(document.has_section("USER_bert"));
}

TEST(Ini, EmptyTextIsAnEmptyDocument) {
    // A text of only blank lines and comments also yields no sections.
    EXPECT_TRUE(parse_ok("").sections().empty());
    EXPECT_TRUE(parse_ok("\n# nothing\n\n").sections().empty());
}

TEST(Ini, KeysThatCouldNotBeReadBackAreRefused) {
    IniDocument document;
    // A key is refused when it is empty, holds a separator or newline, or starts with whitespace,
    // '[' or a comment sign, since each of these would read back differently.
    for (const char* key : {"", "a=b", "a:b", " padded", "[x", "#x", ";x", "two\nlines"}) {
        EXPECT_THROW(document.set("s", key, "v"), std::invalid_argument) << key;
    }
    EXPECT_THROW(document.set("two\nlines", "k", "v"), std::invalid_argument);
    // Refused calls leave no half-created section behind.
    EXPECT_TRUE(document.sections().empty());
}

}  // namespace
}  // namespace merido::core
