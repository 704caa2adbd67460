#pragma once
// The calendar screen's filter boxes read in one statement: every row carries the kind of entry
// it is, so departments, groups, their labels and teams arrive together however many there are.
#include <string>

namespace merido::core {

// What a row of calendar_filter_options_statement holds in columns a, b and c.
enum class FilterOptionKind : int {
    department = 1,  // a: name; ordered by lower-case name
    admin_key = 2,   // a: the company's administrator key (null when none is set); no row
                     //    without a company row
    group_key = 3,   // a: a manager key some user of the company carries (never null or "")
    key_label = 4,   // a: key, b: COALESCE(label, key); ordered by id, so a later row of a
                     //    repeated key is the newer one
    team = 5,        // a: manager key, b: name, c: id; ordered by name
};

// Columns kind, a, b, c of the company's filter entries, rows of one kind together in the order
// given above. $1 company key. `departments` asks for the department rows, `groups` for the
// other kinds; at least one must be true.
std::string calendar_filter_options_statement(bool departments, bool groups);

}  // namespace merido::core
