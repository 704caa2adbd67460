#include "core/outside_text.h"

#include <gtest/gtest.h>

#include <string>

namespace merido::core {
namespace {

using namespace std::string_literals;

TEST(OutsideText, StorableTextIsWellFormedUtf8WithoutNul) {
    const struct {
        std::string text;
        bool storable;
    } cases[] = {
        {"", true},
        {"MK-HIER", true},
        {"Jörg – 🏠 €", true},
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"a\0b"s, false},
        {"\0"s, false},
        {"\xed\xa0\x80", false},              // an unpaired high surrogate as Tcl hands it over
        {"\xed\xbf\xbf", false},              // a low surrogate
        {"\xed\xa0\xbd\xed\xb8\x80", false},  // a surrogate pair spelled as two code points
        {"\xc0\x80", false},                  // Tcl's own form of NUL, overlong
        {"\xe0\x80\xaf", false},              // overlong "/"
        {"\xf4\x90\x80\x80", false},          // beyond U+10FFFF
        {"\xc3", false},                      // cut off
        {"\x80", false},
        {"\xff", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_storable_text(c.text), c.storable) << c.text;
}

TEST(OutsideText, MessagesEchoAtMostTheGivenNumberOfCharacters) {
    const struct {
        std::string text;
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"01.02.2025", 40, "01.02.2025"},
        {std::string(40, '9'), 40, std::string(40, '9')},
        {std::string(10000, '9'), 40, std::string(40, '9') + "…"},
        {"äöüß", 3, "äöü…"},
        {"🏠🏠", 1, "🏠…"},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shorten_for_message(c.text, c.max), c.shown) << c.text;
}

}  // namespace
}  // namespace merido::core
