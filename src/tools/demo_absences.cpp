/*
 * Builds each year's absences with a fresh Planner whose random engine is seeded from the seed and
 * the year. For every Kind it draws a count, then a length for each period, and lets the Planner
 * search for a free start. The Planner remembers taken days only for its own year, which is enough
 * because no period may run past December 31. Periods come out in year order, and within a year in
 * kKinds order.
 */
#include "tools/demo_absences.h"

#include <chrono>
#include <random>
#include <set>

#include "core/dates.h"
#include "core/vocabulary.h"

namespace merido::tools {

namespace {

using std::chrono::days;
using std::chrono::sys_days;

// Count and length ranges are inclusive and go straight to pick; lengths are calendar days,
// weekends included.
struct Kind {
    int reason_index;  // into core::reasons()
    int count_min, count_max;
    int length_min, length_max;
    bool office_only;
};

// Reasons by index: 0 Urlaub, 1 Krankheit, 2 Fortbildung, 3 Dienstreise, 4 Privater Termin,
// 5 Homeoffice, 6 keine Angaben.
constexpr Kind kKinds[] = {
    {0, 2, 3, 3, 12, false}, {1, 1, 2, 1, 4, false}, {2, 0, 1, 1, 3, false}, {3, 0, 1, 1, 2, false},
    {4, 0, 2, 1, 1, false},  {6, 0, 1, 1, 1, false}, {5, 4, 7, 1, 1, true},
};

class Planner {
public:
    Planner(unsigned seed, int year) : random_(seed), year_(year) {}

    // Tries a few places in the year; gives up quietly when the year is too full.
    void place(const std::string& reason, int length, std::vector<DemoAbsence>& out) {
        const sys_days first{std::chrono::year{year_} / 1 / 1};
        const sys_days last{std::chrono::year{year_} / 12 / 31};
        const int year_days = (last - first).count() + 1;
        // After 20 failed attempts the period is dropped without notice, so a year may hold fewer
        // periods than were drawn.
        for (int attempt = 0; attempt < 20; ++attempt) {
            sys_days start = first + days{pick(0, year_days - 1)};
            const std::chrono::weekday wd{start};
            // The weekday is read before moving, so a Saturday start goes to Monday and a Sunday
            // start goes to Monday too, never further.
            if (wd == std::chrono::Saturday) start += days{2};
            if (wd == std::chrono::Sunday) start += days{1};
            sys_days end = start + days{length - 1};
            if (end > last) continue;
            if (!free(start, end)) continue;
            for (sys_days d = start; d <= end; d += days{1})
                taken_.insert(d.time_since_epoch().count());
            out.push_back({core::format_date(std::chrono::year_month_day{start}),
                           core::format_date(std::chrono::year_month_day{end}), reason});
            return;
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    bool free(sys_days start, sys_days end) const {
        for (sys_days d = start; d <= end; d += days{1}) {
            if (taken_.count(d.time_since_epoch().count())) return false;
        }
        return true;
    }

    std::mt19937 random_;
    int year_;
    std::set<long> taken_;
};

}  // namespace

std::vector<DemoAbsence> demo_absences(unsigned seed, bool office, int first_year, int last_year) {
    const std::vector<std::string>& reasons = core::reasons();
    std::vector<DemoAbsence> out;
    for (int year = first_year; year <= last_year; ++year) {
        // Example: seed 3 and year 2025 give 3 * 7919 + 2025 = 25782; for large seeds the unsigned
        // product wraps instead of overflowing.
        Planner planner(seed * 7919u + static_cast<unsigned>(year), year);
        for (const Kind& kind : kKinds) {
            if (kind.office_only && !office) continue;
            const int count = planner.pick(kind.count_min, kind.count_max);
            for (int i = 0; i < count; ++i) {
                planner.place(reasons.at(static_cast<std::size_t>(kind.reason_index)),
                              planner.pick(kind.length_min, kind.length_max), out);
            }
        }
    }
    return out;
}

}  // namespace merido::tools
