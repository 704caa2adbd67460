/*
 * Checks that pg_text_array writes PostgreSQL array literals with every element in double quotes.
 * This keeps "NULL", empty strings, commas, braces and padding as plain text, with quotes and
 * backslashes escaped by a backslash.
 */
#include "core/pg_array.h"

#include <gtest/gtest.h>

namespace merido::core {
namespace {

TEST(PgTextArray, QuotesEveryElementAndEscapesQuotesAndBackslashes) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "{}"},
        {{"01.03.2025", "02.03.2025"}, R"({"01.03.2025","02.03.2025"})"},
        {{"NULL", ""}, R"({"NULL",""})"},
        {{"a,b", "{x}", " pad "}, R"({"a,b","{x}"," pad "})"},
        {{R"(say "hi")", R"(C:\dir)"}, R"({"say \"hi\"","C:\\dir"})"},
    };
    // An empty list gives "{}" with no quotes.
    for (const auto& [elements, literal] : cases) EXPECT_EQ(pg_text_array(elements), literal);
}

}  // namespace
}  // namespace merido::core
