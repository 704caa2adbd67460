// The administrator's user list: listing, editing, password resets, deleting, creating.
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "core/credentials.h"
#include "core/password.h"
#include "screens/admin/user_edit_dialog.h"
#include "screens/admin/user_management.h"

namespace merido::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Fixture for the administrator's user list: helpers open the window, read rows and dialog fields
// by position, and read a user's stored columns straight from the database.
class AdminUsersTest : public AdminTest {
protected:
    std::shared_ptr<admin::UserManagementWindow> open() {
        // Pumping once lets pending window events run before a test reads or clicks the widgets.
        auto window = admin::UserManagementWindow::open(*app);
        ui->pump();
        return window;
    }
    // Visible cells of the list (the hidden id left out).
    Rows listed(const admin::UserManagementWindow& w) {
        Rows rows;
        // Each row is taken by value, so erasing its first cell leaves the table's own data alone.
        for (auto row : ui->table_rows(w.list().tree())) {
            row.erase(row.begin());
            rows.push_back(row);
        }
        return rows;
    }
    // Column 1 is the first visible column, the name, because column 0 holds the hidden id; the
    // edit dialog is expected to be the list window's only child window.
    std::string edit_dialog(const admin::UserManagementWindow& w, const std::string& name) {
        focus_where(w.list(), 1, name);
        ui->invoke(button(w.list(), "Bearbeiten"));
        return only_child_window(w.list().window());
    }
    // Widgets are picked by their position among widgets of the same class, so the tests depend on
    // the dialog's layout order: entries are name then key, comboboxes are role, department, then
    // team; .at throws if the dialog has fewer.
    std::string field(const std::string& dialog, const char* cls, std::size_t index) {
        return ui->find_all(cls, dialog).at(index);
    }
    // Returns the five columns as text in the order the tests compare them; a NULL comes back as
    // "<null>", which tells an empty string apart from no value.
    std::vector<std::string> stored_user(std::int64_t id) {
        return query(
                   "SELECT real_name, role, department, manager_key, manager_department_id "
                   "FROM users WHERE id = $1",
                   {id})
            .at(0);
    }
};

TEST_F(AdminUsersTest, ListsTheCompanysUsersWithAreaLabelAndTeam) {
    // The same key in the other company, and K-TWICE labelled twice in this company, show which
    // labels the list joins: Dora's row appears twice because her key has two label rows.
    insert_key("K-LAB", std::string("Lager-Bereich"));
    insert_key("K-LAB", std::string("Lager-Bereich"), other);
    insert_key("K-TWICE", std::string("Doppelt"));
    insert_key("K-TWICE", std::string("Doppelt"));
    const auto team = insert_team("K-LAB", "Team Nord");
    const auto anna = insert_user("anna", "Anna", std::string("Einkauf"), std::string("K-LAB"));
    // Makes Anna a manager with a team, so the role and team columns are filled for one row.
    app->db_execute("UPDATE users SET manager_department_id = $1, role = 'manager' WHERE id = $2",
                    {team, anna});
    // Bert's key has no label, so the list falls back to the raw key; Cora has no key and shows an
    // empty area.
    insert_user("bert", "Bert", db::Null{}, std::string("K-NOLABEL"));
    insert_user("cora", "Cora", std::string("Lager"));
    insert_user("dora", "Dora", std::string(""), std::string("K-TWICE"));
    // Eve belongs to the other company and must not appear.
    insert_user("eve", "Eve Fremd", std::string("Einkauf"), std::string("K-LAB"), other);

    auto w = open();
    EXPECT_EQ(title(w->list().window()), "Mitarbeiter verwalten (Admin)");
    EXPECT_EQ(tk->call_list({w->list().tree(), "cget", "-displaycolumns"}),
              (std::vector<std::string>{"real", "role", "dept", "mkey", "mteam"}));
    std::vector<std::string> headings;
    for (const auto* c : {"real", "role", "dept", "mkey", "mteam"})
        headings.push_back(tk->call({w->list().tree(), "heading", c, "-text"}));
    EXPECT_EQ(headings, (std::vector<std::string>{"Name", "Rolle", "Abteilung",
                                                  "Bereich (Manager)", "Team"}));
    EXPECT_EQ(listed(*w), (Rows{{"Anna", "manager", "Einkauf", "Lager-Bereich", "Team Nord"},
                                {"Bert", "employee", "", "K-NOLABEL", ""},
                                {"Cora", "employee", "Lager", "", ""},
                                {"Dora", "employee", "", "Doppelt", ""},
                                {"Dora", "employee", "", "Doppelt", ""}}));
    EXPECT_EQ(ui->table_rows(w->list().tree()).at(0).at(0), std::to_string(anna));
    std::vector<std::string> styles;
    // Buttons are collected in creation order; only the delete button carries the danger style.
    for (const auto& b : ui->find_all("TButton", w->list().window()))
        styles.push_back(ui->text(b) + "/" + tk->cget(b, "-style"));
    EXPECT_EQ(styles, (std::vector<std::string>{"Neuer Mitarbeiter/TButton", "Bearbeiten/TButton",
                                                "Passwort Reset/TButton",
                                                "Löschen/Danger.TButton"}));
}

TEST_F(AdminUsersTest, EditDialogSeedsOffersTeamsAndSaves) {
    insert_key("K1", std::string("Bereich Eins"));
    const auto nord = insert_team("K1", "Nord");
    insert_team("K1", "Süd");
    insert_team("K2", "Nord");
    // The other company's team with the same key and name must not leak into the team choices.
    const auto other_nord = insert_team("K2", "Nord", other);
    (void)other_nord;
    insert_department("Einkauf", std::string("#123456"));
    // The other company's department must not appear among the department choices.
    insert_department("Fremd", std::string("#123456"), other);
    const auto id = insert_user("anna", "Anna", std::string("Einkauf"), std::string("K1"));
    app->db_execute("UPDATE users SET manager_department_id = $1 WHERE id = $2", {nord, id});

    auto w = open();
    const auto dialog = edit_dialog(*w, "Anna");
    EXPECT_EQ(title(dialog), "Benutzer bearbeiten");
    const auto name = field(dialog, "TEntry", 0);
    const auto key = field(dialog, "TEntry", 1);
    const auto role = field(dialog, "TCombobox", 0);
    const auto dept = field(dialog, "TCombobox", 1);
    const auto team = field(dialog, "TCombobox", 2);
    EXPECT_EQ(ui->entry_value(name), "Anna");
    EXPECT_EQ(ui->entry_value(key), "K1");  // the key itself, not the label the list shows
    EXPECT_EQ(tk->call({role, "get"}), "employee");
    // Read-only, so the role can only be one of the listed values, not typed text.
    EXPECT_EQ(tk->cget(role, "-state"), "readonly");
    EXPECT_EQ(tk->call_list({dept, "cget", "-values"}), (std::vector<std::string>{"Einkauf"}));
    // Only teams under key K1 are offered; K2's Nord is left out.
    EXPECT_EQ(tk->call_list({team, "cget", "-values"}), (std::vector<std::string>{"Nord", "Süd"}));
    EXPECT_EQ(tk->call({team, "get"}), "Nord");

    // Another key: its team of the same name stays selected; a key without it clears the box.
    tk->call({team, "set", "Süd"});
    ui->type(key, "K2");
    ui->key(key, "<Return>");
    EXPECT_EQ(tk->call_list({team, "cget", "-values"}), (std::vector<std::string>{"Nord"}));
    EXPECT_EQ(tk->call({team, "get"}), "Nord");
    ui->type(key, "K3");
    // Forcing focus onto the key entry and then away produces a focus-out, which also reloads the
    // teams, not just Return; K3 has no teams, so both list and text go empty.
    tk->call({"focus", "-force", key});
    ui->pump();
    tk->call({"focus", "-force", name});
    ui->pump();
    EXPECT_TRUE(tk->call_list({team, "cget", "-values"}).empty());
    EXPECT_EQ(tk->call({team, "get"}), "");

    // Back to K1 so that Süd is offered again before it is chosen.
    ui->type(key, "K1");
    ui->key(key, "<Return>");
    tk->call({team, "set", "Süd"});
    ui->type(name, kNasty);
    tk->call({role, "set", "manager"});
    // The department box is not read-only, so a name that is in no list is stored as typed.
    tk->call({dept, "set", "Frei getippt"});
    ui->invoke(ui->get("TButton", "Speichern", dialog));
    ui->pump();
    EXPECT_FALSE(tk->exists(dialog));
    // The stored team must be this company's Süd, identified by its id, not just any team named
    // Süd.
    const auto sued = query("SELECT id FROM manager_departments WHERE name = 'Süd' AND "
                            "company_key = $1",
                            {company})
                          .at(0)
                          .at(0);
    EXPECT_EQ(stored_user(id), (std::vector<std::string>{kNasty, "manager", "Frei getippt", "K1",
                                                         sued}));
    // After saving, the list shows K1's label rather than the key, and the team's name.
    EXPECT_EQ(listed(*w).at(0), (std::vector<std::string>{kNasty, "manager", "Frei getippt",
                                                          "Bereich Eins", "Süd"}));
}

TEST_F(AdminUsersTest, SavingUnchangedStoresEmptyTextAndUnknownTeamAsNull) {
    // Department and key start as NULL.
    const auto id = insert_user("bert", "Bert", db::Null{}, db::Null{});
    auto w = open();
    auto dialog = edit_dialog(*w, "Bert");
    ui->invoke(ui->get("TButton", "Speichern", dialog));
    // Saving untouched fields turns the NULL department and key into empty text, while the empty
    // team box stays NULL.
    EXPECT_EQ(stored_user(id), (std::vector<std::string>{"Bert", "employee", "", "", "<null>"}));

    // A team name the database cannot find under the key: the key is stored, no team.
    dialog = edit_dialog(*w, "Bert");
    const auto key = field(dialog, "TEntry", 1);
    ui->type(key, "K9");
    // No team of that name exists under K9, so the key is kept and the team is stored as NULL.
    tk->call({field(dialog, "TCombobox", 2), "set", "Gibt es nicht"});
    ui->invoke(ui->get("TButton", "Speichern", dialog));
    EXPECT_EQ(stored_user(id), (std::vector<std::string>{"Bert", "employee", "", "K9", "<null>"}));
}

TEST_F(AdminUsersTest, PasswordResetTypedRandomCancelledAndRefused) {
    // Quotes and brackets in the name check that the prompt and messages show it verbatim.
    const auto id = insert_user("anna", "Anna \"A\" [x]");
    auto w = open();
    // Reads the hash and the forced-change flag fresh each time, so every check sees the row as it
    // is now.
    auto hash = [&] {
        app->db_execute("SELECT password_hash, force_pw_change FROM users WHERE id = $1", {id});
        const auto row = app->fetchone();
        return std::make_pair(row->text(0), row->boolean(1));
    };
    const auto reset = button(w->list(), "Passwort Reset");
    focus_row(w->list(), 0);

    // A missing answer stands for a cancelled prompt: nothing is written, and the prompt is the
    // only dialog shown.
    dialogs.string_answers.push_back(std::nullopt);
    ui->invoke(reset);
    EXPECT_EQ(hash(), std::make_pair(password_hash(), false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Passwort Reset");
    EXPECT_EQ(dialogs.shown[0].text,
              "Neues Passwort für Anna \"A\" [x] vergeben (leer lassen für Zufall):");

    struct Refused {
        const char* name;
        std::string password;
    };
    // The explicit length 5 keeps the embedded NUL; built from the literal alone, the string would
    // stop at it.
    for (const auto& r : {Refused{"NUL", std::string("ab\0cd", 5)},
                          Refused{"512 bytes", std::string(512, 'x')}}) {
        SCOPED_TRACE(r.name);
        // Clearing the recorded dialogs makes index 1 the message that follows the prompt in each
        // case.
        dialogs.clear();
        dialogs.string_answers.push_back(r.password);
        ui->invoke(reset);
        EXPECT_EQ(hash(), std::make_pair(password_hash(), false));
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, "error");
        EXPECT_EQ(dialogs.shown[1].title, "Fehler");
    }

    dialogs.clear();
    // Quotes, brackets and an emoji must survive hashing and appear unchanged in the success
    // message.
    const std::string typed = "Neu \"1\" [exit] 🏠";
    dialogs.string_answers.push_back(typed);
    ui->invoke(reset);
    EXPECT_TRUE(hash().second);
    EXPECT_TRUE(core::bcrypt_verify(typed, hash().first));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "info");
    EXPECT_EQ(dialogs.shown[1].title, "Reset Erfolgreich");
    EXPECT_EQ(dialogs.shown[1].text,
              "Passwort für Anna \"A\" [x] wurde zurückgesetzt.\n\nNeues Temp-Passwort: " + typed +
                  "\n\nDer Nutzer MUSS es beim nächsten Login ändern.");

    dialogs.clear();
    // Clearing the flag first proves that the random reset sets it again by itself.
    app->db_execute("UPDATE users SET force_pw_change = FALSE WHERE id = $1", {id});
    // An empty answer asks for a random password.
    dialogs.string_answers.push_back(std::string());
    ui->invoke(reset);
    const std::string prefix = "Neues Temp-Passwort: ";
    const auto& text = dialogs.shown.at(1).text;
    // The drawn password is cut from after the prefix up to the next newline; for "Neues
    // Temp-Passwort: ab12\n\n…" this yields "ab12".
    const auto at = text.find(prefix) + prefix.size();
    const auto drawn = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn.find_first_not_of(core::TEMP_PASSWORD_ALPHABET), std::string::npos) << drawn;
    EXPECT_TRUE(core::bcrypt_verify(drawn, hash().first));
    EXPECT_TRUE(hash().second);
}

TEST_F(AdminUsersTest, ResetOfAUserDeletedMeanwhileIsNoSuccess) {
    const auto id = insert_user("anna", "Anna");
    auto w = open();
    focus_row(w->list(), 0);
    // The row is still listed, but its user is gone before the reset runs.
    app->db_execute("DELETE FROM users WHERE id = $1", {id});
    dialogs.string_answers.push_back(std::string("egal"));
    ui->invoke(button(w->list(), "Passwort Reset"));
    // The prompt still appears, and the second dialog is an error, not the success message; the
    // list is then reloaded empty.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].kind, "error");
    EXPECT_TRUE(ui->table_rows(w->list().tree()).empty());
}

TEST_F(AdminUsersTest, DeleteRemovesUserAndAbsencesOfThisCompanyOnly) {
    const auto anna = insert_user("anna", "Anna");
    const auto bert = insert_user("bert", "Bert");
    // Eve has the same user name and real name but belongs to the other company, so only the
    // company decides what gets deleted.
    const auto eve = insert_user("anna", "Anna", std::string(""), db::Null{}, other);
    insert_absence(anna, "01.02.2024", "02.02.2024");
    insert_absence(bert, "01.02.2024", "02.02.2024");
    insert_absence(eve, "01.02.2024", "02.02.2024", "Urlaub", other);
    auto w = open();
    focus_where(w->list(), 1, "Anna");

    // Answering no to the confirmation leaves both rows.
    dialogs.yes_no_answers.push_back(false);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(ui->table_rows(w->list().tree()).size(), 2u);

    dialogs.yes_no_answers.push_back(true);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(dialogs.last()->title, "Löschen");
    EXPECT_EQ(dialogs.last()->text, "Benutzer löschen?");
    EXPECT_EQ(listed(*w), (Rows{{"Bert", "employee", "", "", ""}}));
    // The ids are passed as one array literal such as "{1,2,3}" and cast to int[] on the server;
    // the owner argument sets the company the query runs for.
    const auto absences_of = [&](const std::string& owner) {
        return query("SELECT user_id FROM absences WHERE user_id = ANY($1::int[]) ORDER BY 1",
                     {"{" + std::to_string(anna) + "," + std::to_string(bert) + "," +
                      std::to_string(eve) + "}"},
                     owner);
    };
    EXPECT_EQ(absences_of(company), (Rows{{std::to_string(bert)}}));
    EXPECT_EQ(absences_of(other), (Rows{{std::to_string(eve)}}));
    // The other company's namesake still exists after Anna's delete.
    EXPECT_EQ(query("SELECT count(*) FROM users WHERE id = $1", {eve}, other), (Rows{{"1"}}));
}

TEST_F(AdminUsersTest, AFailedDeleteOfTheUserKeepsTheirAbsences) {
    const auto anna = insert_user("anna", "Anna");
    insert_absence(anna, "01.02.2024", "02.02.2024");
    auto w = open();
    focus_row(w->list(), 0);
    {
        // Refuses deletes on users for this company only while the guard is in scope; the refusal
        // reaches the test as a TclError from the button's command.
        RefusedWrite refuse("users", "BEFORE DELETE", company);
        dialogs.yes_no_answers.push_back(true);
        EXPECT_THROW(ui->invoke(button(w->list(), "Löschen")), tk::TclError);
    }
    // The absence survives, so removing it does not persist when the user's own delete fails.
    EXPECT_EQ(query("SELECT count(*) FROM absences WHERE user_id = $1", {anna}), (Rows{{"1"}}));
    EXPECT_EQ(query("SELECT count(*) FROM users WHERE id = $1", {anna}), (Rows{{"1"}}));
}

TEST_F(AdminUsersTest, NewEmployeeShowsOnceTheCreationDialogHasClosed) {
    insert_department("Lager", std::string("#112233"));
    auto w = open();
    EXPECT_TRUE(ui->table_rows(w->list().tree()).empty());
    ui->invoke(button(w->list(), "Neuer Mitarbeiter"));
    const auto dialog = only_child_window(w->list().window());
    EXPECT_EQ(title(dialog), "Mitarbeiter erstellen");
    ui->type(ui->find_all("TEntry", dialog).at(0), "Neu Angelegt");
    // Answers yes to the single yes/no question the save asks.
    dialogs.yes_no_answers = {true};
    ui->invoke(ui->get("TButton", "Speichern", dialog));
    ui->pump();
    // Still open for the next person: the list waits for the dialog to close.
    ASSERT_TRUE(tk->exists(dialog));
    EXPECT_TRUE(ui->table_rows(w->list().tree()).empty());
    // Only once the dialog is destroyed does the list reload and show the new employee, with an
    // empty department since none was chosen.
    tk->destroy(dialog);
    ui->pump();
    EXPECT_EQ(listed(*w), (Rows{{"Neu Angelegt", "employee", "", "", ""}}));

    // Closing the list window closes its creation dialog too, without a reload on a dead table.
    ui->invoke(button(w->list(), "Neuer Mitarbeiter"));
    const auto second = only_child_window(w->list().window());
    // Destroying the list window must take the open creation dialog with it.
    tk->destroy(w->list().window());
    ui->pump();
    EXPECT_FALSE(tk->exists(second));
}

}  // namespace
}  // namespace merido::test
