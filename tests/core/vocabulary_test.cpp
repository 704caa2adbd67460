/*
 * Pins down the fixed German texts: absence reasons in drop-down order, a reason-to-colour list in
 * its own legend order, and a colour lookup by exact spelling. It also checks month names numbered
 * from 1, short weekday names starting with Monday, and UTF-8 constants.
 */
#include "core/vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace merido::core {
namespace {

TEST(Vocabulary, ReasonsInDropDownOrder) {
    const std::vector<std::string> expected{"Urlaub",       "Krankheit",       "Fortbildung",
                                            "Dienstreise",  "Privater Termin", "Homeoffice",
                                            "keine Angaben"};
    EXPECT_EQ(reasons(), expected);
}

TEST(Vocabulary, EveryReasonHasAColourInLegendOrder) {
    const std::vector<std::string> legend_order{"Urlaub",     "keine Angaben", "Privater Termin",
                                                "Krankheit",  "Homeoffice",    "Fortbildung",
                                                "Dienstreise"};
    // Equal sizes plus a colour found for every reason mean the legend holds each reason exactly
    // once.
    ASSERT_EQ(reason_colors().size(), legend_order.size());
    for (std::size_t i = 0; i < legend_order.size(); ++i) {
        EXPECT_EQ(reason_colors()[i].first, legend_order[i]);
    }
    for (const auto& reason : reasons()) {
        EXPECT_TRUE(reason_color(reason).has_value()) << reason;
    }
}

TEST(Vocabulary, ReasonColourLookup) {
    EXPECT_EQ(reason_color("Krankheit"), "#e74c3c");
    EXPECT_EQ(reason_color("Dienstreise"), "#9b59b6");
    EXPECT_EQ(reason_color("Homeoffice"), std::string(HOME_OFFICE_COLOR));
    // The lookup is case-sensitive and knows no other reasons; empty text finds nothing.
    EXPECT_EQ(reason_color("urlaub"), std::nullopt);
    EXPECT_EQ(reason_color("Kur"), std::nullopt);
    EXPECT_EQ(reason_color(""), std::nullopt);
}

TEST(Vocabulary, GermanNames) {
    EXPECT_EQ(german_months().size(), 13u);
    // Slot 0 is empty so that a month number from 1 to 12 indexes the list directly.
    EXPECT_EQ(german_months()[0], "");
    EXPECT_EQ(german_months()[1], "Januar");
    EXPECT_EQ(german_months()[3], "März");
    EXPECT_EQ(german_months()[12], "Dezember");
    EXPECT_EQ(german_days_short()[0], "Mo");
    EXPECT_EQ(german_days_short()[6], "So");
}

TEST(Vocabulary, HouseSymbolIsOneCodePointInUtf8) {
    EXPECT_EQ(HOUSE_SYMBOL, "\U0001F3E0");
    // One code point outside the basic plane takes four UTF-8 bytes.
    EXPECT_EQ(HOUSE_SYMBOL.size(), 4u);
    EXPECT_EQ(CALENDAR_OFFICE, "B\xC3\xBCro");
}

}  // namespace
}  // namespace merido::core
