// The "Teams" window: list, add, rename and delete the teams of the manager's area.
#include <gtest/gtest.h>

#include "manager_test_helpers.h"

namespace merido::test {
namespace {

// Tests the Teams window, which lists the teams of the manager's area and adds, renames and
// deletes them through prompts. Each test opens a window, focuses a table row where needed, queues
// answers for the string or yes/no prompts and presses a button by its label. The effects are
// checked in the table's name column and in the manager_departments and users tables. The focused
// row decides which team is edited or deleted, so tests set the focus before each such press.
class TeamsTest : public ManagerTest {
protected:
    std::string open() {
        return opened_window([&] { app->show_manager_team_management(); });
    }
    std::string tree(const std::string& window) { return ui->find_all("Treeview", window).at(0); }
    std::vector<std::string> names(const std::string& window) {
        std::vector<std::string> result;
        // Column 1 holds the team name.
        for (const auto& row : ui->table_rows(tree(window))) result.push_back(row.at(1));
        return result;
    }
    void focus(const std::string& window, std::size_t row) {
        const auto items = tk->call_list({tree(window), "children", ""});
        tk->call({tree(window), "focus", items.at(row)});
    }
    void press(const std::string& window, const std::string& text) {
        ui->invoke(ui->get("TButton", text, window));
        ui->pump();
    }
    std::optional<std::int64_t> team_of(std::int64_t user) {
        app->db_execute("SELECT manager_department_id FROM users WHERE id = $1", {user});
        const auto row = app->fetchone();
        // A NULL team id maps to nullopt, so tests can compare it with std::nullopt.
        if (row->is_null(0)) return std::nullopt;
        return row->integer(0);
    }
    std::vector<std::string> stored_teams() {
        app->db_execute(
            "SELECT name FROM manager_departments WHERE company_key = $1 ORDER BY id", {company});
        std::vector<std::string> result;
        for (const auto& row : app->fetchall()) result.push_back(row.text(0));
        return result;
    }
};

TEST_F(TeamsTest, ListsTheAreasTeamsAndAddsWithThePrompt) {
    start_as_manager();
    add_team("Montage");
    add_team("Fremd", "OTHER-AREA");
    const auto window = open();
    EXPECT_EQ(tk->call({"wm", "title", window}), "Teams");
    EXPECT_EQ(tk->call({tree(window), "heading", "n", "-text"}), "Name");
    EXPECT_EQ(names(window), (std::vector<std::string>{"Montage"}));
    // The delete button carries the danger style.
    EXPECT_EQ(tk->cget(ui->get("TButton", "Löschen", window), "-style"), "Danger.TButton");

    // Answers are used in order. A duplicate name is accepted, while an empty answer and a cancel
    // add nothing, and each press shows the same prompt.
    dialogs.string_answers = {std::string("Montage"), std::string(""), std::nullopt};
    press(window, "Neu");  // a second team of the same name
    press(window, "Neu");  // empty
    press(window, "Neu");  // cancelled
    EXPECT_EQ(names(window), (std::vector<std::string>{"Montage", "Montage"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"string:Neu|Team:", "string:Neu|Team:",
                                                    "string:Neu|Team:"}));
    // The store also holds the other area's team, which the window does not list.
    EXPECT_EQ(stored_teams(), (std::vector<std::string>{"Montage", "Fremd", "Montage"}));
}

TEST_F(TeamsTest, RenamesTheFocusedTeamAndKeepsItsMembers) {
    start_as_manager();
    const auto team = add_team("Montage");
    add_team("Lager");
    const auto member = add_person("Paul Probe", team);
    const auto window = open();

    // Without a focused row, Edit shows no prompt.
    press(window, "Bearbeiten");  // nothing focused
    EXPECT_TRUE(dialogs.shown.empty());

    focus(window, 0);
    // A cancel and an empty answer leave the name as it was. The third answer is used by the press
    // after focusing again.
    dialogs.string_answers = {std::nullopt, std::string(""), std::string("Endmontage")};
    press(window, "Bearbeiten");
    press(window, "Bearbeiten");
    EXPECT_EQ(names(window), (std::vector<std::string>{"Montage", "Lager"}));
    focus(window, 0);
    press(window, "Bearbeiten");
    EXPECT_EQ(dialogs.last()->title, "Edit");
    EXPECT_EQ(dialogs.last()->text, "Neuer Name:");
    EXPECT_EQ(names(window), (std::vector<std::string>{"Endmontage", "Lager"}));
    // A rename keeps the team id, so its member stays attached.
    EXPECT_EQ(team_of(member), team);
}

TEST_F(TeamsTest, DeletingDetachesTheMembersInOneTransaction) {
    start_as_manager();
    const auto team = add_team("Montage");
    const auto other = add_team("Lager");
    const auto member = add_person("Paul Probe", team);
    const auto stays = add_person("Lara Lager", other);
    const auto window = open();

    press(window, "Löschen");  // nothing focused
    EXPECT_TRUE(dialogs.shown.empty());

    focus(window, 0);
    // A no answer deletes nothing.
    dialogs.yes_no_answers = {false};
    press(window, "Löschen");
    EXPECT_EQ(stored_teams().size(), 2u);
    EXPECT_EQ(team_of(member), team);

    // The server refuses the second statement: the team must stay as well.
    TestHooks hooks;
    // The owner session creates a trigger that raises on any update of this company's users, so
    // the step that detaches members fails inside the delete.
    auto owner = provisioning_session("", hooks);
    owner->db_execute(
        "CREATE FUNCTION refuse_detach_" + company +
        "() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION 'nein'; END $f$");
    owner->db_execute("CREATE TRIGGER refuse_detach_" + company +
                    " BEFORE UPDATE ON users FOR EACH ROW WHEN (NEW.company_key = '" + company +
                    "') EXECUTE FUNCTION refuse_detach_" + company + "()");
    focus(window, 0);
    dialogs.yes_no_answers = {true};
    // The failure escapes the button press. Afterwards both the team and its membership are
    // intact, so the detach and the delete were rolled back together.
    EXPECT_ANY_THROW(press(window, "Löschen"));
    // The trigger and the function are dropped before the checks so that later updates are not
    // refused.
    owner->db_execute("DROP TRIGGER refuse_detach_" + company + " ON users");
    owner->db_execute("DROP FUNCTION refuse_detach_" + company + "()");
    EXPECT_EQ(stored_teams().size(), 2u);
    EXPECT_EQ(team_of(member), team);

    focus(window, 0);
    dialogs.yes_no_answers = {true};
    press(window, "Löschen");
    EXPECT_EQ(dialogs.last()->text, "Team löschen? (User verlieren Zuordnung)");
    EXPECT_EQ(names(window), (std::vector<std::string>{"Lager"}));
    // Members lose their team but keep their user row, and members of other teams are untouched.
    EXPECT_EQ(team_of(member), std::nullopt);
    EXPECT_EQ(team_of(stays), other);
    app->db_execute("SELECT count(*) FROM users WHERE id = $1", {member});
    EXPECT_EQ(app->fetchone()->integer(0), 1);
}

TEST_F(TeamsTest, EachWindowKeepsTheKeyItOpenedWith) {
    start_as_manager();
    add_team("Montage");
    const auto first = open();
    const auto second = open();
    EXPECT_NE(first, second);
    // The window was opened while the area key was set, so even after sign-out its add stores the
    // new team under that key.
    app->current_user.reset();  // signed out
    dialogs.string_answers = {std::string("Lager")};
    press(first, "Neu");
    EXPECT_EQ(names(first), (std::vector<std::string>{"Montage", "Lager"}));
    app->db_execute("SELECT manager_key FROM manager_departments WHERE name = 'Lager' "
                    "AND company_key = $1",
                    {company});
    EXPECT_EQ(app->fetchone()->text(0), kArea);
}

TEST_F(TeamsTest, AManagerWithoutKeySeesNothingAndHisTeamsStayInvisible) {
    start_as_manager(std::nullopt);
    add_team("Montage");
    const auto window = open();
    // Without a key the list stays empty, and a team added from this window is not shown either.
    EXPECT_TRUE(names(window).empty());
    dialogs.string_answers = {std::string("Neu")};
    press(window, "Neu");
    EXPECT_TRUE(names(window).empty());
}

TEST_F(TeamsTest, HostileTeamNamesAreStoredAndShownUnchanged) {
    start_as_manager();
    const auto window = open();
    for (const auto& name : hostile_names()) {
        dialogs.string_answers = {name};
        press(window, "Neu");
    }
    // Names of any content are stored and listed unchanged, in the order added.
    EXPECT_EQ(names(window), hostile_names());
    EXPECT_EQ(stored_teams(), hostile_names());
}

}  // namespace
}  // namespace merido::test
