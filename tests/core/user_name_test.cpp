#include "core/user_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace merido::core {
namespace {

TEST(UserName, StemIsTheLowerCasedNameWithoutBlanks) {
    struct Case {
        std::string name;
        std::string stem;
    };
    const Case cases[] = {
        {"Max Mustermann", "maxmustermann"},
        {"Anna Maria Schulz", "annamariaschulz"},
        {"Jörg Ähler", "jörgähler"},
        {"ÖZGÜR ŞAHİN", "özgürşahin"},
        {"ΣΟΦΊΑ", "σοφία"},
        {"   ", ""},
        {"", ""},
        // Only U+0020 is a blank here; tabs and no-break spaces stay.
        {"a\tb\xC2\xA0" "c", "a\tb\xC2\xA0" "c"},
        {"O'Brien \"[exec rm]\" {x} $y; 100% \\ 🏠", "o'brien\"[execrm]\"{x}$y;100%\\🏠"},
        // Bytes that are not UTF-8 pass through unchanged.
        {std::string("A\xFF" "B"), std::string("a\xFF" "b")},
    };
    for (const auto& c : cases) EXPECT_EQ(user_name_stem(c.name), c.stem) << c.name;
}

TEST(UserName, TwoDigitNumberCoversTenToNinetyNine) {
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const auto number = random_two_digit_number();
        ASSERT_EQ(number.size(), 2u);
        const int value = std::stoi(number);
        ASSERT_GE(value, 10);
        ASSERT_LE(value, 99);
        seen.insert(value);
    }
    // 5000 draws from 90 values miss one with a probability far below one in a million.
    EXPECT_EQ(seen.size(), 90u);
}

TEST(UserName, GeneratedNameIsStemAndTwoDigits) {
    const auto name = generate_user_name("Jörg Ähler");
    ASSERT_EQ(name.size(), std::string("jörgähler").size() + 2);
    EXPECT_TRUE(name.starts_with("jörgähler"));
    EXPECT_EQ(name.substr(name.size() - 2).find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(generate_user_name("  ").size(), 2u);
}

}  // namespace
}  // namespace merido::core
