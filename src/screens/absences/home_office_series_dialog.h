#pragma once
// A window that gathers single home-office days (a weekday series and clicked days) and saves
// them for the signed-in user in one statement. Each window keeps its own days.
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/collected_days.h"
#include "tk/interp.h"

namespace merido {
class AbsenceManager;
}

namespace merido::absences {

class HomeOfficeSeriesDialog : public std::enable_shared_from_this<HomeOfficeSeriesDialog> {
public:
    // Opens a new, independent window; it lives as long as its widgets do, whoever else holds
    // the returned pointer.
    static std::shared_ptr<HomeOfficeSeriesDialog> open(AbsenceManager& app);

    void generate_series();
    void toggle_date(std::chrono::year_month_day date);
    void update_ho_cal();
    void change_ho_month(int delta);
    void refresh_list();
    void clear_selection();
    void save_all();

private:
    explicit HomeOfficeSeriesDialog(AbsenceManager& app);
    void build();
    void build_series_pane(const std::string& pane);
    void build_days_pane(const std::string& pane);
    // A button whose command keeps this dialog alive for as long as the button exists.
    std::string button(const std::string& parent, const std::string& text, const char* style,
                       std::function<void(HomeOfficeSeriesDialog&)> action);

    AbsenceManager& app_;
    tk::Interp& tk_;
    std::string window_;
    std::string from_entry_;
    std::string to_entry_;
    std::array<std::string, 5> weekday_vars_;
    std::string interval_var_;
    std::string month_label_;
    std::string grid_;
    std::string list_box_;
    core::CollectedDays collected_;
};

}  // namespace merido::absences
