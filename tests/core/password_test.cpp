#include "core/password.h"

#include <gtest/gtest.h>

#include <string>

namespace merido::core {
namespace {

using namespace std::string_literals;

const std::string KNOWN_HASH = "$2a$05$CCCCCCCCCCCCCCCCCCCCC.E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW";

// Each cost-12 hash takes a noticeable fraction of a second, so one hash serves several checks.
TEST(Bcrypt, HashesAndVerifies) {
    const std::string password = "Sommer 2025 – Jörg 🏠";
    const std::string hash = bcrypt_hash(password);
    EXPECT_EQ(hash.size(), 60u);
    EXPECT_EQ(hash.substr(0, 7), "$2b$12$");
    EXPECT_EQ(bcrypt_cost(hash), 12);
    EXPECT_TRUE(bcrypt_verify(password, hash));
    EXPECT_FALSE(bcrypt_verify("Sommer 2025 – Jorg 🏠", hash));
    EXPECT_NE(bcrypt_hash(password), hash) << "every hash has its own salt";
}

TEST(Bcrypt, VerifiesHashesOfOtherBcryptVariants) {
    // The published crypt_blowfish vector for "U*U"; for ASCII passwords the three prefixes
    // differ only in their name.
    for (const char* prefix : {"$2a$", "$2b$", "$2y$"}) {
        const std::string hash = prefix + KNOWN_HASH.substr(4);
        EXPECT_TRUE(bcrypt_verify("U*U", hash)) << hash;
        EXPECT_FALSE(bcrypt_verify("U*U*", hash)) << hash;
    }
}

TEST(Bcrypt, MalformedStoredHashThrows) {
    const std::string& good = KNOWN_HASH;
    for (const std::string& bad :
         {""s, "password"s, good.substr(0, 59), good + "x", "$2x$" + good.substr(4),
          "$1$" + good.substr(3), "$2b$99" + good.substr(6), "$2b$03" + good.substr(6),
          good.substr(0, 20) + "!" + good.substr(21), "$2b$05$" + std::string(53, '*')}) {
        EXPECT_THROW(bcrypt_verify("U*U", bad), InvalidHash) << bad;
    }
}

TEST(Bcrypt, PasswordWithNulIsRefused) {
    const std::string& good = KNOWN_HASH;
    EXPECT_THROW(bcrypt_hash("pass\0word"s), std::invalid_argument);
    // Without the check the text after the NUL would be ignored and "U*U" would match.
    EXPECT_THROW(bcrypt_verify("U*U\0extra"s, good), std::invalid_argument);
}

TEST(Bcrypt, PasswordsTheHashCannotTakeAreNamedBeforeHashing) {
    const struct {
        std::string password;
        bool usable;
    } cases[] = {
        {"kurz", true},
        {std::string(511, 'a'), true},
        {std::string(509, 'a') + "ä", true},  // 511 bytes
        {std::string(512, 'a'), false},
        {std::string(510, 'a') + "ä", false},  // 512 bytes, 511 characters
        {std::string(100000, 'a'), false},
        {"pass\0word"s, false},
        {"\0"s, false},
    };
    for (const auto& c : cases) {
        const auto reason = unusable_password_reason(c.password);
        EXPECT_EQ(!reason.has_value(), c.usable) << c.password.size();
        if (reason) {
            EXPECT_NE(reason->find("Passwort"), std::string::npos) << *reason;
            EXPECT_THROW(bcrypt_hash(c.password), std::invalid_argument);
            EXPECT_THROW(bcrypt_verify(c.password, KNOWN_HASH), std::invalid_argument);
        }
    }
    // The longest usable password still hashes and verifies.
    EXPECT_NO_THROW(bcrypt_verify(std::string(511, 'a'), KNOWN_HASH));
}

}  // namespace
}  // namespace merido::core
