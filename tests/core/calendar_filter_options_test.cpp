/*
 * Checks the statement that calendar_filter_options_statement builds. It reads the department
 * table only when the department box is asked for, and the four group tables only when the group
 * box is. The parts are combined under one outer SELECT ordered by kind and pos, and the company
 * key is the only bound value.
 */
#include "core/calendar_filter_options.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace merido::core {
namespace {

TEST(CalendarFilterOptions, AsksOnlyForTheBoxesTheScreenHas) {
    struct Case {
        bool departments;
        bool groups;
        bool reads_departments;
        bool reads_groups;
    };
    const Case cases[] = {
        {true, false, true, false},
        {false, true, false, true},
        {true, true, true, true},
    };
    for (const auto& c : cases) {
        const auto text = calendar_filter_options_statement(c.departments, c.groups);
        const auto reads = [&text](const char* table) {
            // The trailing space demands the whole table name, so "FROM users" does not match a
            // longer name.
            return text.find(std::string("FROM ") + table + " ") != std::string::npos;
        };
        EXPECT_EQ(reads("departments"), c.reads_departments) << text;
        for (const char* table : {"companies", "users", "manager_keys", "manager_departments"})
            EXPECT_EQ(reads(table), c.reads_groups) << table << ": " << text;
        // The first part names the columns the screen reads, whichever part comes first.
        EXPECT_TRUE(text.starts_with("SELECT kind, a, b, c FROM (SELECT ")) << text;
        EXPECT_NE(text.find("AS kind, "), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with("ORDER BY kind, pos")) << text;
        // Every part is scoped to the company, and the company key is the only value.
        std::size_t scoped = 0;
        for (auto at = text.find("company_key = $1"); at != std::string::npos;
             at = text.find("company_key = $1", at + 1))
            ++scoped;
        // One scoped part for departments plus four for groups, so 5 when both boxes are asked
        // for.
        EXPECT_EQ(scoped, (c.reads_departments ? 1u : 0u) + (c.reads_groups ? 4u : 0u)) << text;
        EXPECT_EQ(text.find("$2"), std::string::npos);
    }
    // Asking for neither box throws instead of building an empty statement.
    EXPECT_THROW(calendar_filter_options_statement(false, false), std::invalid_argument);
}

}  // namespace
}  // namespace merido::core
