// What the four administration windows share: row actions need a focused row.
#include <gtest/gtest.h>

#include <functional>

#include "admin_fixture.h"
#include "screens/admin/absence_overview.h"
#include "screens/admin/departments_window.h"
#include "screens/admin/manager_keys_window.h"
#include "screens/admin/user_management.h"

namespace merido::test {
namespace {

using AdminListWindowTest = AdminTest;

TEST_F(AdminListWindowTest, RowActionsDoNothingWithoutAFocusedRow) {
    const auto anna = insert_user("anna", "Anna", std::string("Lager"));
    insert_absence(anna, "01.02.2024", "02.02.2024");
    insert_department("Lager", std::string("#112233"));
    insert_key("K1", std::string("Eins"));
    struct Window {
        const char* name;
        std::function<const admin::ListWindow&()> open;
        std::vector<const char*> row_buttons;
    };
    // Holds the last window opened, so that it stays alive while the returned list reference is
    // used.
    std::shared_ptr<void> keep;
    const Window windows[] = {
        {"users",
         [&]() -> const admin::ListWindow& {
             auto w = admin::UserManagementWindow::open(*app);
             keep = w;
             return w->list();
         },
         {"Bearbeiten", "Passwort Reset", "Löschen"}},
        {"absences",
         [&]() -> const admin::ListWindow& {
             auto w = admin::AbsenceOverviewWindow::open(*app);
             keep = w;
             return w->list();
         },
         {"Bearbeiten", "Löschen"}},
        {"departments",
         [&]() -> const admin::ListWindow& {
             auto w = admin::DepartmentsWindow::open(*app);
             keep = w;
             return w->list();
         },
         {"Bearbeiten", "Löschen"}},
        {"keys",
         [&]() -> const admin::ListWindow& {
             auto w = admin::ManagerKeysWindow::open(*app);
             keep = w;
             return w->list();
         },
         {"Bearbeiten", "Löschen"}},
    };
    // Counts this company's rows in all four tables, so any change made by a button shows up as a
    // difference.
    const auto snapshot = [&] {
        return query(
            "SELECT (SELECT count(*) FROM users WHERE company_key = $1), "
            "(SELECT count(*) FROM absences WHERE company_key = $1), "
            "(SELECT count(*) FROM departments WHERE company_key = $1), "
            "(SELECT count(*) FROM manager_keys WHERE company_key = $1)",
            {company});
    };
    const auto before = snapshot();
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        const auto& list = window.open();
        ui->pump();
        // Each window lists exactly one row and starts with none focused.
        ASSERT_EQ(ui->table_rows(list.tree()).size(), 1u);
        EXPECT_FALSE(list.focused_row().has_value());
        // Yes answers and texts are queued so that any dialog would go ahead; no box showing up
        // proves the buttons did nothing.
        dialogs.yes_no_answers = {true, true, true};
        dialogs.string_answers = {std::string("x"), std::string("x")};
        for (const auto* text : window.row_buttons) ui->invoke(button(list, text));
        ui->pump();
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(child_windows(list.window()).empty());
        EXPECT_EQ(snapshot(), before);
        // A focused row that has since gone (reloaded away) counts as none.
        focus_row(list, 0);
        // Deletes all items while one has the focus, leaving a focus that points at a row that no
        // longer exists.
        tk->call({list.tree(), "delete", tk->call_obj({list.tree(), "children", ""})});
        EXPECT_FALSE(list.focused_row().has_value());
    }
}

TEST_F(AdminListWindowTest, DashboardButtonsOpenTheWindows) {
    const std::pair<std::function<void()>, const char*> opens[] = {
        {[&] { app->show_admin_user_management(); }, "Mitarbeiter verwalten (Admin)"},
        {[&] { app->show_admin_absence_overview(); }, "Admin - Abwesenheitsübersicht"},
        {[&] { app->show_admin_manager_keys(); }, "Manager Keys"},
    };
    for (const auto& [open, expected] : opens) {
        SCOPED_TRACE(expected);
        // Each click opens a further window.
        open();
        // These windows are not limited to one each, unlike the departments window, so two calls
        // give two windows of the same title.
        open();
        std::size_t count = 0;
        for (const auto& t : ui->toplevels()) count += title(t) == expected;
        EXPECT_EQ(count, 2u);
    }
}

}  // namespace
}  // namespace merido::test
