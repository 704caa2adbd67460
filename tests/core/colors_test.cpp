/*
 * Tests the two colour helpers: stable_color_for_key maps a key string, or no key, to a fixed hex
 * colour, and text_color_for_bg picks black or white text for a background. Known-key cases pin
 * exact outputs. A property test checks the shape of generated colours over varied keys. A
 * parameterised table covers well-formed and ill-formed background strings.
 */
#include "core/colors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace merido::core {
namespace {

TEST(StableColor, KnownKeys) {
    EXPECT_EQ(stable_color_for_key("abc"), "#5bb1e5");
    EXPECT_EQ(stable_color_for_key(""), "#e15be5");
    // An empty key and a missing key give the same colour.
    EXPECT_EQ(stable_color_for_key(std::nullopt), "#e15be5");
}

TEST(StableColor, UmlautsAreHashedAsUtf8) {
    // "Jörg" as UTF-8 and as Latin-1 are different byte strings and must give their own colours;
    // the UTF-8 form is the one the program hashes everywhere.
    const std::string utf8 = "J\xC3\xB6rg";
    const std::string latin1 = "J\xF6rg";
    // The plain literal equals the escaped bytes only when the source is compiled with a UTF-8
    // execution charset.
    EXPECT_EQ(stable_color_for_key(utf8), stable_color_for_key("Jörg"));
    EXPECT_NE(stable_color_for_key(utf8), stable_color_for_key(latin1));
}

TEST(StableColor, AlwaysOneFullAndOneDimChannel) {
    for (const char* key : {"Anna", "Bernd", "Jörg", "Zoë Müller", "x", "Werkstatt", "🏠"}) {
        const std::string color = stable_color_for_key(key);
        ASSERT_EQ(color.size(), 7u) << key;
        ASSERT_EQ(color[0], '#');
        EXPECT_EQ(color.find_first_not_of("#0123456789abcdef"), std::string::npos) << color;
        int full = 0, dim = 0;
        for (int channel = 0; channel < 3; ++channel) {
            // Each channel is two hex digits at offsets 1, 3 and 5; for example "#5bb1e5" reads
            // 91, 177 and 229, one dim and one full channel.
            const int value = std::stoi(color.substr(1 + 2 * channel, 2), nullptr, 16);
            full += value == 229;
            dim += value == 91;
        }
        EXPECT_GE(full, 1) << key << " " << color;
        EXPECT_GE(dim, 1) << key << " " << color;
        // A second call with the same key must give the same string, so no state carries over
        // between calls.
        EXPECT_EQ(stable_color_for_key(key), color);
    }
}

struct TextColorCase {
    std::optional<std::string> background;
    std::string expected;
};

class TextColorForBg : public testing::TestWithParam<TextColorCase> {};

TEST_P(TextColorForBg, PicksReadableText) {
    const auto& c = GetParam();
    std::optional<std::string_view> bg;
    if (c.background) bg = *c.background;
    EXPECT_EQ(text_color_for_bg(bg), c.expected);
}

// Short forms, named colours, non-hex digits and empty or missing input all give white. Some
// variants of a light colour still give black: one without '#', one with a doubled '#', one with
// upper-case digits and one with a trailing pair. "#aabbcc" gives white.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextColorForBg,
    testing::Values(TextColorCase{"#ffffff", "black"}, TextColorCase{"#bdc3c7", "black"},
                    TextColorCase{"#ecf0f1", "black"}, TextColorCase{"#f39c12", "white"},
                    TextColorCase{"#3498db", "white"}, TextColorCase{"#e74c3c", "white"},
                    TextColorCase{"#9b59b6", "white"}, TextColorCase{"#95a5a6", "white"},
                    TextColorCase{"#000000", "white"}, TextColorCase{"#ccc", "white"},
                    TextColorCase{"white", "white"}, TextColorCase{"black", "white"},
                    TextColorCase{"#aabbcc", "white"}, TextColorCase{"#aabbccdd", "white"},
                    TextColorCase{"#ffffff00", "black"}, TextColorCase{"##ffffff", "black"},
                    TextColorCase{"ffffff", "black"}, TextColorCase{"#FFFFFF", "black"},
                    TextColorCase{"#ffffgg", "white"}, TextColorCase{"#ff ff ff", "white"},
                    TextColorCase{"", "white"}, TextColorCase{"#", "white"},
                    TextColorCase{std::nullopt, "white"}));

}  // namespace
}  // namespace merido::core
