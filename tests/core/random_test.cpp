/*
 * Checks that random_digits and random_string return exactly the asked number of characters, drawn
 * only from the given alphabet, varied between calls and uniform across the alphabet. The alphabet
 * must hold 1 to 256 characters.
 */
#include "core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace merido::core {
namespace {

TEST(Random, DigitsHaveTheAskedLength) {
    // A length of 0 must give an empty string.
    for (std::size_t n : {0u, 1u, 4u, 6u, 200u}) {
        const std::string digits = random_digits(n);
        EXPECT_EQ(digits.size(), n);
        EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    }
}

TEST(Random, StaysInsideTheAlphabet) {
    const std::string alphabet = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789!";
    const std::string text = random_string(500, alphabet);
    EXPECT_EQ(text.size(), 500u);
    EXPECT_EQ(text.find_first_not_of(alphabet), std::string::npos);
    // A one-character alphabet can only repeat that character.
    EXPECT_EQ(random_string(20, "x"), std::string(20, 'x'));
}

TEST(Random, IsNotConstant) {
    std::set<std::string> seen;
    // Twenty 12-digit draws colliding by chance has odds of about 190 in 10^12, so a duplicate
    // points to a fixed or weak source.
    for (int i = 0; i < 20; ++i) seen.insert(random_digits(12));
    EXPECT_EQ(seen.size(), 20u);
}

TEST(Random, NoCharacterIsFavoured) {
    // 192 characters: a plain "byte % 192" would draw the first 64 twice as often as the rest,
    // giving them half of all draws instead of a third.
    std::string alphabet;
    // The alphabet is byte values 0 to 191, including NUL, so characters are compared by byte.
    for (int i = 0; i < 192; ++i) alphabet.push_back(static_cast<char>(i));
    const std::string text = random_string(30000, alphabet);
    int first_third = 0;
    for (char c : text) first_third += static_cast<unsigned char>(c) < 64;
    // A fair draw gives 30000 / 3 = 10000 characters from the first third, while plain modulo
    // would give about 15000. The margin of 500 is about six standard deviations (sqrt(30000 * 1/3
    // * 2/3) ≈ 82).
    EXPECT_NEAR(first_third, 10000, 500);
}

TEST(Random, RejectsUnusableAlphabets) {
    EXPECT_THROW(random_string(3, ""), std::invalid_argument);
    // 257 characters throws while 256 is accepted, which matches one byte per draw.
    EXPECT_THROW(random_string(3, std::string(257, 'a')), std::invalid_argument);
    EXPECT_EQ(random_string(3, std::string(256, 'a')), "aaa");
}

}  // namespace
}  // namespace merido::core
