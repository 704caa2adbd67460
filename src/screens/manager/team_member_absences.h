#pragma once
// The entry screen for one person of a manager's area: records and deletes that person's
// absences. It lives as long as its widgets in the content area.
#include <cstdint>
#include <memory>
#include <string>

namespace merido {
class AbsenceManager;
}

namespace merido::manager {

class TeamMemberAbsences : public std::enable_shared_from_this<TeamMemberAbsences> {
public:
    // Clears the content area and builds the screen for the person with `user_id`.
    static std::shared_ptr<TeamMemberAbsences> show(AbsenceManager& app, std::int64_t user_id,
                                                    const std::string& user_name);

    // Refills the table with the person's absences, newest start first.
    void load_user_abs();
    // Deletes the focused row after one question; without a focused row, nothing.
    void delete_user_abs();
    // Checks the typed period and stores it for the person; messages on failure.
    void save_for_user();

private:
    TeamMemberAbsences(AbsenceManager& app, std::int64_t user_id, std::string user_name);
    void build();
    // A button whose command keeps this screen alive for as long as the button exists.
    std::string button(const std::string& parent, const std::string& text, const char* style,
                       void (TeamMemberAbsences::*action)());

    AbsenceManager& app_;
    std::int64_t user_id_;
    std::string user_name_;
};

}  // namespace merido::manager
