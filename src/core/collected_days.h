#pragma once
// The single days a user gathers for a series: no duplicates, always ascending.
#include <chrono>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace merido::core {

class CollectedDays {
public:
    // Adds the day, or removes it when it is already collected.
    void toggle(std::chrono::year_month_day day);
    // Adds the days not yet collected; returns how many were new.
    std::size_t add(const std::vector<std::chrono::year_month_day>& days);
    bool contains(std::chrono::year_month_day day) const;
    std::vector<std::chrono::year_month_day> ascending() const;
    std::size_t size() const { return days_.size(); }
    bool empty() const { return days_.empty(); }
    void clear() { days_.clear(); }

private:
    std::set<std::chrono::sys_days> days_;
};

// "DD.MM.YYYY (Mo) - Homeoffice"; Saturday and Sunday show as "WE".
std::string collected_day_line(std::chrono::year_month_day day);

}  // namespace merido::core
