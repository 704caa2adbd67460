// The department window: one at a time, tinted rows, colour chooser, rename and delete.
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "screens/admin/departments_window.h"

namespace merido::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AdminDepartmentsTest : public AdminTest {
protected:
    std::shared_ptr<admin::DepartmentsWindow> open() {
        auto window = admin::DepartmentsWindow::open(*app);
        ui->pump();
        return window;
    }
    // Reads through the given company's own login, in id order, that is, in insertion order.
    Rows departments(const std::string& company_key) {
        return query("SELECT name, color FROM departments WHERE company_key = $1 ORDER BY id",
                     {company_key}, company_key);
    }
    // An empty company_key reads as the test's own company.
    std::string department_of(std::int64_t user, const std::string& company_key = {}) {
        return query("SELECT department FROM users WHERE id = $1", {user}, company_key)
            .at(0)
            .at(0);
    }
    std::string dialog_of(const admin::DepartmentsWindow& w, const std::string& button_text) {
        ui->invoke(button(w.list(), button_text));
        return only_child_window(w.list().window());
    }
    // With no name given the entry is left as it is; "" clears it.
    void save(const std::string& dialog, std::optional<std::string> name = std::nullopt) {
        if (name) ui->type(ui->find_all("TEntry", dialog).at(0), *name);
        ui->invoke(ui->get("TButton", "Speichern", dialog));
        ui->pump();
    }
};

TEST_F(AdminDepartmentsTest, TheDashboardButtonOpensOneWindowAndRaisesIt) {
    // The window is reached through app->dept_win; a second call while it exists must raise that
    // window instead of making a new one.
    app->show_admin_departments_management_impl();
    const auto first = app->dept_win;
    app->show_admin_departments_management_impl();
    ui->pump();
    EXPECT_EQ(app->dept_win, first);
    EXPECT_EQ(title(first), "Abteilungen");
    std::size_t windows = 0;
    for (const auto& t : ui->toplevels()) windows += title(t) == "Abteilungen";
    EXPECT_EQ(windows, 1u);
    tk->destroy(first);
    // Once the window is destroyed, the next call creates a fresh one.
    app->show_admin_departments_management_impl();
    EXPECT_NE(app->dept_win, first);
    EXPECT_TRUE(tk->exists(app->dept_win));
}

TEST_F(AdminDepartmentsTest, RowsAreTintedWithReadableText) {
    insert_department("Dunkel", std::string("#101010"));
    insert_department("Hell", std::string("#f0f0a0"));
    insert_department("Ohne", db::Null{});
    // A colour text that is not a colour must not break the list.
    insert_department("Kaputt", std::string("keine [Farbe]"));
    insert_department("Fremd", std::string("#000000"), other);
    auto w = open();
    const auto& tree = w->list().tree();
    EXPECT_EQ(ui->table_rows(tree), (Rows{{"Dunkel", "#101010"},
                                          {"Hell", "#f0f0a0"},
                                          {"Ohne", ""},
                                          {"Kaputt", "keine [Farbe]"}}));
    // Dark #101010 gets white text and light #f0f0a0 black; a null or unreadable colour falls back
    // to a #ffffff background with black text.
    const std::pair<const char*, const char*> expected[] = {
        {"#101010", "white"}, {"#f0f0a0", "black"}, {"#ffffff", "black"}, {"#ffffff", "black"}};
    // The items come in the same order as the rows checked above, so expected[i] matches item i.
    const auto items = tk->call_list({tree, "children", ""});
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto tags = tk->call_list({tree, "item", items[i], "-tags"});
        ASSERT_EQ(tags.size(), 1u);
        // Each row has a single tag named bg_ plus its background colour, for example bg_#101010.
        EXPECT_EQ(tags[0], std::string("bg_") + expected[i].first);
        EXPECT_EQ(tk->call({tree, "tag", "configure", tags[0], "-background"}), expected[i].first);
        EXPECT_EQ(tk->call({tree, "tag", "configure", tags[0], "-foreground"}),
                  expected[i].second);
    }
}

TEST_F(AdminDepartmentsTest, NewDepartmentDefaultColourPickAndCancel) {
    auto w = open();
    auto dialog = dialog_of(*w, "Neu");
    EXPECT_EQ(title(dialog), "Neue Abteilung");
    // An empty name is refused silently; the dialog stays open and nothing is stored.
    save(dialog, "");
    EXPECT_TRUE(tk->exists(dialog));
    EXPECT_TRUE(departments(company).empty());
    save(dialog, "Standard");
    EXPECT_FALSE(tk->exists(dialog));

    dialog = dialog_of(*w, "Neu");
    // The first chooser call returns #abcdef and the second is cancelled, which must keep #abcdef
    // and not reset it.
    dialogs.color_answers = {std::string("#abcdef"), std::nullopt};
    ui->invoke(ui->get("TButton", "Farbe wählen", dialog));
    ui->invoke(ui->get("TButton", "Farbe wählen", dialog));
    EXPECT_EQ(dialogs.last()->kind, "color");
    save(dialog, kNasty);
    // The department saved without a choice got the default colour #3498db.
    EXPECT_EQ(departments(company), (Rows{{"Standard", "#3498db"}, {kNasty, "#abcdef"}}));
    // The table shows exactly what is stored.
    EXPECT_EQ(ui->table_rows(w->list().tree()), departments(company));
}

TEST_F(AdminDepartmentsTest, RenameCarriesOverToThisCompanysUsersOnly) {
    insert_department(kNasty, std::string("#112233"));
    insert_department(kNasty, std::string("#445566"), other);
    insert_department("Logistik", std::string("#778899"));
    const auto mine = insert_user("anna", "Anna", kNasty);
    const auto theirs = insert_user("eve", "Eve", kNasty, db::Null{}, other);
    // Bert's department differs from kNasty only by a trailing space, so a rename must match names
    // exactly.
    const auto near = insert_user("bert", "Bert", kNasty + " ");
    auto w = open();
    // Index 0 of the row is the name.
    focus_where(w->list(), 0, kNasty);
    auto dialog = dialog_of(*w, "Bearbeiten");
    EXPECT_EQ(title(dialog), "Bearbeiten");
    EXPECT_EQ(ui->entry_value(ui->find_all("TEntry", dialog).at(0)), kNasty);
    dialogs.color_answers = {std::nullopt};
    ui->invoke(ui->get("TButton", "Farbe wählen", dialog));
    // Renaming to an existing name, Logistik, is accepted.
    save(dialog, "Logistik");
    // The colour survives the cancelled chooser; the two departments now share a name.
    EXPECT_EQ(departments(company), (Rows{{"Logistik", "#112233"}, {"Logistik", "#778899"}}));
    EXPECT_EQ(departments(other), (Rows{{kNasty, "#445566"}}));
    EXPECT_EQ(department_of(mine), "Logistik");
    EXPECT_EQ(department_of(theirs, other), kNasty);
    // Only exact matches in this company follow the rename.
    EXPECT_EQ(department_of(near), kNasty + " ");

    // Deleting one of the two namesakes deletes both and empties the users' department.
    focus_row(w->list(), 1);
    // The confirmation names the department and warns that users will be changed.
    dialogs.yes_no_answers.push_back(true);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(dialogs.last()->text, "Abteilung 'Logistik' löschen?\nBenutzer werden aktualisiert.");
    EXPECT_TRUE(departments(company).empty());
    // The user's department becomes null, which query shows as "<null>".
    EXPECT_EQ(department_of(mine), "<null>");
    EXPECT_EQ(department_of(theirs, other), kNasty);
    EXPECT_TRUE(ui->table_rows(w->list().tree()).empty());
}

TEST_F(AdminDepartmentsTest, DeleteWithSpecialCharactersAndTheAnswerNo) {
    insert_department(kNasty, std::string("#112233"));
    // The other company has the same name and colour, and its row must survive the deletion.
    insert_department(kNasty, std::string("#112233"), other);
    const auto mine = insert_user("anna", "Anna", kNasty);
    auto w = open();
    focus_row(w->list(), 0);
    dialogs.yes_no_answers.push_back(false);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(departments(company).size(), 1u);
    dialogs.yes_no_answers.push_back(true);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_TRUE(departments(company).empty());
    EXPECT_EQ(departments(other).size(), 1u);
    EXPECT_EQ(department_of(mine), "<null>");
}

TEST_F(AdminDepartmentsTest, RenameAndDeleteAreAllOrNothing) {
    insert_department("Lager", std::string("#112233"));
    const auto mine = insert_user("anna", "Anna", std::string("Lager"));
    auto w = open();
    // Renaming and deleting also update this company's users; refusing those updates must undo the
    // department change too.
    RefusedWrite refuse("users", "BEFORE UPDATE", company);

    focus_row(w->list(), 0);
    const auto dialog = dialog_of(*w, "Bearbeiten");
    ui->type(ui->find_all("TEntry", dialog).at(0), "Logistik");
    // The server's refusal reaches the test as a TclError thrown out of the button's command, not
    // as a box.
    EXPECT_THROW(ui->invoke(ui->get("TButton", "Speichern", dialog)), tk::TclError);
    EXPECT_TRUE(tk->exists(dialog));
    // The department kept its old name even though its own row was not refused.
    EXPECT_EQ(departments(company), (Rows{{"Lager", "#112233"}}));

    dialogs.yes_no_answers.push_back(true);
    EXPECT_THROW(ui->invoke(button(w->list(), "Löschen")), tk::TclError);
    EXPECT_EQ(departments(company), (Rows{{"Lager", "#112233"}}));
    // Anna still belongs to Lager, so the failed delete changed nothing.
    EXPECT_EQ(department_of(mine), "Lager");
}

}  // namespace
}  // namespace merido::test
