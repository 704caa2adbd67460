#pragma once
// A window explaining the colours of the calendar view on display: the reasons for the list
// view, the departments for "Büro", the teams for "Werkstatt". A snapshot, filled once.
#include <string>
#include <utility>
#include <vector>

#include "tk/interp.h"

namespace merido {
class AbsenceManager;
}

namespace merido::calendar {

class LegendWindow {
public:
    // Opens a new window every time; returns its path. The window needs nothing of this object
    // once built.
    static std::string open(AbsenceManager& app, const std::string& view,
                            const std::string& cal_type);

private:
    LegendWindow(AbsenceManager& app, const std::string& cal_type);
    // Name and colour pairs of `table` for the company, ordered by name; missing colours as
    // `fallback`.
    std::vector<std::pair<std::string, std::string>> stored_colors(const std::string& table,
                                                                   const std::string& fallback);
    void heading(const std::string& text);
    void entry(const std::string& color, const std::string& text);
    void empty_line(const std::string& text);

    AbsenceManager& app_;
    tk::Interp& tk_;
    std::string window_;
    std::string body_;
};

}  // namespace merido::calendar
