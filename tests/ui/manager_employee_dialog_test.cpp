// The employee creation dialog in its manager and administrator variants.
#include <gtest/gtest.h>

#include <regex>

#include "core/password.h"
#include "manager_test_helpers.h"
#include "support/statement_counter.h"

namespace merido::test {
namespace {

// Drives the employee creation dialog through the Tk test harness and checks the users rows it
// writes. Each test signs in as a manager or an administrator and opens the dialog with open(),
// which keeps the path the application returns in returned. save() then types a name, queues one
// yes/no answer for the follow-up question and presses the save button. created() reads back only
// the company's employee rows in id order, so row indexes follow creation order and the column
// positions listed above it are the ones every check indexes into.
class EmployeeDialogTest : public ManagerTest {
protected:
    std::string open(const std::string& parent = ".") {
        // The lambda keeps the path that create_employee_dialog returns, so a test can compare it
        // with the window that opened_window reports.
        return opened_window([&] { returned = app->create_employee_dialog(parent); });
    }
    // Both lookups take the first match, so they expect one name entry and one combobox in the
    // dialog; at() throws if none exists.
    std::string name_entry(const std::string& dialog) { return ui->find_all("TEntry", dialog).at(0); }
    std::string box(const std::string& dialog) { return ui->find_all("TCombobox", dialog).at(0); }
    void save(const std::string& dialog, const std::string& name, bool another) {
        ui->type(name_entry(dialog), name);
        // The answer list is replaced rather than appended, so each save has one queued answer.
        // True keeps the dialog open for another employee and false closes it.
        dialogs.yes_no_answers = {another};
        ui->invoke(ui->get("TButton", "Speichern", dialog));
        // Pumping runs the events that the button press queued, so the database and the dialog
        // have settled before the caller checks them.
        ui->pump();
    }
    // username, real_name, role, department, manager_key, team id, force_pw_change, hash.
    std::vector<db::Row> created() {
        // Filtering on role 'employee' leaves out the signed-in manager or admin account, and
        // ORDER BY id makes rows[0] the first employee saved.
        app->db_execute(
            "SELECT username, real_name, role, department, manager_key, manager_department_id, "
            "force_pw_change, password_hash FROM users WHERE company_key = $1 AND role = "
            "'employee' ORDER BY id",
            {company});
        return app->fetchall();
    }
    std::string returned;
};

TEST_F(EmployeeDialogTest, ManagerVariantPutsTheEmployeeIntoTheAreaAndTeam) {
    start_as_manager();
    add_team("Montage");
    const auto team = add_team("Lager");
    const auto dialog = open();
    ASSERT_FALSE(dialog.empty());
    EXPECT_EQ(returned, dialog);
    EXPECT_EQ(tk->call({"wm", "title", dialog}), "Mitarbeiter erstellen");
    EXPECT_EQ(tk->call({"winfo", "toplevel", dialog}), dialog);
    EXPECT_TRUE(ui->find("TLabel", "Team zuordnen:", dialog).has_value());
    // Teams are offered in creation order, not sorted, and no team is preselected.
    EXPECT_EQ(tk->call_list({box(dialog), "cget", "-values"}),
              (std::vector<std::string>{"Montage", "Lager"}));
    EXPECT_EQ(tk->call({box(dialog), "get"}), "");

    tk->call({box(dialog), "set", "Lager"});
    save(dialog, "Jörg Ähler", true);
    const auto rows = created();
    ASSERT_EQ(rows.size(), 1u);
    // The username stem is the typed name lower-cased with its spaces removed and its umlauts
    // kept. It is followed by a two-digit number from 10 to 99.
    EXPECT_TRUE(std::regex_match(rows[0].text(0), std::regex("jörgähler[1-9][0-9]")))
        << rows[0].text(0);
    EXPECT_EQ(rows[0].text(1), "Jörg Ähler");
    // The dialog offers no choice of department or area, so these come from the signed-in manager.
    // The team id is the one picked in the box.
    EXPECT_EQ(rows[0].text(3), "Technik");
    EXPECT_EQ(rows[0].text(4), kArea);
    EXPECT_EQ(rows[0].integer(5), team);
    // New accounts must change their password, and the stored bcrypt hash verifies against the
    // application's initial_password.
    EXPECT_TRUE(rows[0].boolean(6));
    EXPECT_TRUE(core::bcrypt_verify(app->initial_password, rows[0].text(7)));
    // The info message showing the generated username and the start password comes first, and the
    // follow-up question comes after it.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "info:Info|User: " + rows[0].text(0) + "\nPass: Start-Passwort-1",
                              "yesno:Weiter?|Weiteren Mitarbeiter anlegen?"}));
    // Yes: ready for the next name with the same team.
    EXPECT_TRUE(tk->call_int({"winfo", "exists", dialog}));
    EXPECT_EQ(ui->entry_value(name_entry(dialog)), "");
    EXPECT_EQ(tk->call({box(dialog), "get"}), "Lager");

    // A name made only of spaces is not treated as empty. It is stored as the real name, and the
    // username is then just the two-digit suffix.
    save(dialog, "   ", false);
    const auto after = created();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(std::regex_match(after[1].text(0), std::regex("[1-9][0-9]")));
    EXPECT_EQ(after[1].text(1), "   ");
    // A no answer to the follow-up question closes the dialog.
    EXPECT_FALSE(tk->call_int({"winfo", "exists", dialog}));
}

TEST_F(EmployeeDialogTest, ManagerWithoutTeamsOrDepartmentCreatesWithoutThem) {
    // The manager has an area but no department. The only team belongs to another area, so the box
    // must offer nothing.
    start_as_manager(std::string(kArea), std::nullopt);
    add_team("Fremd", "OTHER-AREA");
    const auto dialog = open();
    EXPECT_TRUE(tk->call_list({box(dialog), "cget", "-values"}).empty());
    save(dialog, "Max Mustermann", false);
    const auto rows = created();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(std::regex_match(rows[0].text(0), std::regex("maxmustermann[1-9][0-9]")));
    // A missing department is stored as an empty string, not NULL, while the team id stays NULL
    // when no team is chosen.
    EXPECT_FALSE(rows[0].is_null(3));
    EXPECT_EQ(rows[0].text(3), "");
    EXPECT_TRUE(rows[0].is_null(5));
}

TEST_F(EmployeeDialogTest, AdministratorVariantChoosesADepartment) {
    start_app();
    sign_in_as("admin", "admin1");
    for (const auto* name : {"Vertrieb", "Technik"})
        app->db_execute("INSERT INTO departments (name, company_key) VALUES ($1, $2)",
                        {std::string(name), company});
    const auto dialog = open();
    // For an administrator the box lists departments instead of teams, and its label changes to
    // match.
    EXPECT_TRUE(ui->find("TLabel", "Abteilung (Admin):", dialog).has_value());
    EXPECT_EQ(tk->call_list({box(dialog), "cget", "-values"}),
              (std::vector<std::string>{"Vertrieb", "Technik"}));
    // The box is still empty here, so the first row gets an empty department. For an admin,
    // manager key and team id are NULL.
    save(dialog, "Erste Person", true);
    tk->call({box(dialog), "set", "Technik"});
    save(dialog, "Zweite Person", false);
    const auto rows = created();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(3), "");
    EXPECT_FALSE(rows[0].is_null(3));
    EXPECT_TRUE(rows[0].is_null(4));
    EXPECT_TRUE(rows[0].is_null(5));
    EXPECT_EQ(rows[1].text(3), "Technik");
}

TEST_F(EmployeeDialogTest, ReturnAnywhereSavesOnceAndAnEmptyNameDoesNothing) {
    start_as_manager();
    add_team("Lager");
    const auto dialog = open();
    // Return on an empty entry shows no dialog and inserts nothing.
    ui->key(name_entry(dialog), "<Return>");
    ui->pump();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(created().empty());

    ui->type(name_entry(dialog), "Eins");
    dialogs.yes_no_answers = {true};
    ui->key(name_entry(dialog), "<Return>");
    ui->pump();
    EXPECT_EQ(created().size(), 1u);
    ui->type(name_entry(dialog), "Zwei");
    dialogs.yes_no_answers = {true};
    // Return also saves from the combobox and from the focused button, and each press adds one
    // row.
    ui->key(box(dialog), "<Return>");
    ui->pump();
    EXPECT_EQ(created().size(), 2u);
    ui->type(name_entry(dialog), "Drei");
    dialogs.yes_no_answers = {true};
    ui->key(ui->get("TButton", "Speichern", dialog), "<Return>");
    ui->pump();
    EXPECT_EQ(created().size(), 3u);
}

TEST_F(EmployeeDialogTest, ATakenUserNameShowsTheErrorAndKeepsTheInput) {
    start_as_manager();
    // Every name of the stem is taken, so whatever number is drawn the database refuses it.
    for (int n = 10; n <= 99; ++n)
        app->db_execute(
            "INSERT INTO users (username, real_name, role, company_key) "
            "VALUES ($1, 'x', 'employee', $2)",
            {"besetzt" + std::to_string(n), company});
    const auto dialog = open();
    // The name's stem is one whose every numbered username already exists, so the insert hits the
    // unique index.
    save(dialog, "Be Setzt", true);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    // The shown error contains the unique index name, so the database message is passed through to
    // the user.
    EXPECT_NE(dialogs.shown[0].text.find("idx_users_username_company"), std::string::npos)
        << dialogs.shown[0].text;
    // After the failure the typed name stays in the entry and the dialog remains open.
    EXPECT_EQ(ui->entry_value(name_entry(dialog)), "Be Setzt");
    EXPECT_TRUE(tk->call_int({"winfo", "exists", dialog}));
}

TEST_F(EmployeeDialogTest, HostileNamesAreStoredUnchangedAndClosingIsObservable) {
    start_as_manager();
    const auto dialog = open();
    bool closed = false;
    // A command owned by the window itself is released before its own <Destroy> binding runs,
    // so the observer's command belongs to the main window, as a user management window's would
    // belong to that window.
    const auto observer = tk->command(".", [&](const tk::CallbackArgs& args) {
        if (args.at(0) == dialog) closed = true;
    });
    // %W passes the path of the destroyed window. The observer compares that path with the dialog
    // because a toplevel's <Destroy> binding also fires for each child widget.
    tk->call({"bind", dialog, "<Destroy>", observer + " %W"});
    for (const auto& name : hostile_names()) save(dialog, name, true);
    const auto rows = created();
    ASSERT_EQ(rows.size(), hostile_names().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text(1), hostile_names()[i]);
        // No username contains a space, whatever the real name holds.
        EXPECT_EQ(rows[i].text(0).find(' '), std::string::npos) << rows[i].text(0);
    }
    save(dialog, "Letzte", false);
    EXPECT_TRUE(closed);
}

TEST_F(EmployeeDialogTest, OwnedByItsParentItClosesWithIt) {
    start_app();
    sign_in_as("admin", "admin1");
    const auto owner = tk->create("toplevel", ".");
    const auto dialog = open(owner);
    // The dialog is created as a child of the given window, so destroying that window takes the
    // dialog with it.
    EXPECT_EQ(tk->call({"winfo", "parent", dialog}), owner);
    tk->destroy(owner);
    EXPECT_FALSE(tk->call_int({"winfo", "exists", dialog}));
}

TEST_F(EmployeeDialogTest, AManagersSaveRedrawsTheOverviewOnlyWhileItShows) {
    start_as_manager();
    const auto dialog = open();
    {
        // Counting the statements on the raw connection shows whether a save also redraws the
        // overview.
        StatementCounter counter(app->session().raw_connection());
        save(dialog, "Ohne Übersicht", true);
        // While the overview is not showing, a save runs only the insert.
        EXPECT_EQ(counter.count(), 1);  // the insert alone
    }
    app->show_manager_absence_overview();
    ui->pump();
    {
        StatementCounter counter(app->session().raw_connection());
        // Once the overview shows, the same save also re-reads people and absences so the new
        // person appears.
        save(dialog, "Mit Übersicht", true);
        EXPECT_EQ(counter.count(), 3);  // the insert, then people and absences again
    }
    std::vector<std::string> names;
    const auto canvases = ui->find_all("Canvas", app->table_container);
    ASSERT_EQ(canvases.size(), 3u);
    // The second of the grid's three canvases holds the names. The new person appears there with
    // (-) for no team.
    for (const auto& id : tk->call_list({canvases[1], "find", "all"}))
        if (tk->call({canvases[1], "type", id}) == "text")
            names.push_back(tk->call({canvases[1], "itemcget", id, "-text"}));
    EXPECT_NE(std::find(names.begin(), names.end(), "Mit Übersicht\n(-)"), names.end());
}

}  // namespace
}  // namespace merido::test
