/*
 * Checks the two credential generators against their alphabets. For each one it checks the
 * alphabet size and that no character repeats. It then draws 300 outputs and checks their length,
 * that they use only alphabet characters, that no output repeats and that every character turns
 * up. A second test pins which special signs belong to each alphabet.
 */
#include "core/credentials.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace merido::core {
namespace {

// Bundles one generator with the alphabet and sizes it must obey, so both generators run through
// the same loop.
struct Generator {
    const char* name;
    std::function<std::string()> make;
    std::string_view alphabet;
    std::size_t alphabet_size;
    std::size_t length;
};

TEST(Credentials, LengthAlphabetAndVariety) {
    const Generator generators[] = {
        {"temporary password", temporary_password, TEMP_PASSWORD_ALPHABET, 67, 10},
        {"manager key", generated_manager_key, MANAGER_KEY_ALPHABET, 36, 10},
    };
    for (const auto& g : generators) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.alphabet.size(), g.alphabet_size);
        // A set drops duplicates, so equal sizes mean no character appears twice in the alphabet.
        EXPECT_EQ(std::set<char>(g.alphabet.begin(), g.alphabet.end()).size(), g.alphabet_size);
        std::set<std::string> seen;
        std::set<char> used;
        for (int i = 0; i < 300; ++i) {
            const auto text = g.make();
            ASSERT_EQ(text.size(), g.length) << text;
            ASSERT_EQ(text.find_first_not_of(g.alphabet), std::string::npos) << text;
            seen.insert(text);
            used.insert(text.begin(), text.end());
        }
        EXPECT_EQ(seen.size(), 300u);
        // 3000 draws reach every character of the alphabet.
        EXPECT_EQ(used.size(), g.alphabet_size);
    }
}

TEST(Credentials, TemporaryPasswordAlphabetHasTheFiveSigns) {
    for (char c : std::string_view("!@#$%"))
        EXPECT_NE(TEMP_PASSWORD_ALPHABET.find(c), std::string_view::npos) << c;
    // Probes a few lower-case letters and all five signs; none of them may appear in the manager
    // key alphabet.
    EXPECT_EQ(MANAGER_KEY_ALPHABET.find_first_of("abcxyz!@#$%"), std::string_view::npos);
}

}  // namespace
}  // namespace merido::core
