// The administrator's absence list: order, deleting and correcting entries.
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "screens/admin/absence_overview.h"

namespace merido::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AdminAbsencesTest : public AdminTest {
protected:
    // Pumps once so that the list is filled before the test reads it.
    std::shared_ptr<admin::AbsenceOverviewWindow> open() {
        auto window = admin::AbsenceOverviewWindow::open(*app);
        ui->pump();
        return window;
    }
    // Removes the first value of each row, which leaves user, start, end, reason and calendar, the
    // columns the window shows.
    Rows listed(const admin::AbsenceOverviewWindow& w) {
        Rows rows;
        for (auto row : ui->table_rows(w.list().tree())) {
            row.erase(row.begin());
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> stored(std::int64_t id) {
        // Reads the stored row directly, so tests see what was saved and not only what the list
        // shows.
        return query("SELECT start_date, end_date, reason, calendar FROM absences WHERE id = $1",
                     {id})
            .at(0);
    }
    // Opens the edit dialog of the row starting with `start` and returns it.
    std::string edit(const admin::AbsenceOverviewWindow& w, const std::string& start) {
        // Index 2 of table_rows is the start date, because index 0 is the value that listed
        // removes.
        focus_where(w.list(), 2, start);
        ui->invoke(button(w.list(), "Bearbeiten"));
        // only_child_window throws unless exactly one dialog opened.
        return only_child_window(w.list().window());
    }
    void fill_and_save(const std::string& dialog, const std::string& start,
                       const std::string& end) {
        // The first two entries are the start and end dates; the reason and calendar are
        // comboboxes.
        const auto entries = ui->find_all("TEntry", dialog);
        ui->type(entries.at(0), start);
        ui->type(entries.at(1), end);
        ui->invoke(ui->get("TButton", "Speichern", dialog));
        ui->pump();
    }
};

TEST_F(AdminAbsencesTest, NewestFirstAcrossYearsUnreadableStartsLastOtherCompaniesHidden) {
    const auto anna = insert_user("anna", "Anna");
    // Eve belongs to the other company, and her absence must not appear in this company's list.
    const auto eve = insert_user("eve", "Eve", std::string(""), db::Null{}, other);
    insert_absence(anna, "15.06.2023", "16.06.2023");
    // 31.02.2024 cannot be read as a date, so this entry is expected to sort after every readable
    // one.
    insert_absence(anna, "31.02.2024", "01.03.2024", "Kaputt");
    // A date without leading zeros still reads as 2 January 2025 and goes to the top.
    insert_absence(anna, "2.1.2025", "3.1.2025", "Krankheit");
    insert_absence(anna, "20.12.2024", "21.12.2024");
    insert_absence(eve, "01.01.2030", "02.01.2030", "Urlaub", other);

    auto w = open();
    EXPECT_EQ(title(w->list().window()), "Admin - Abwesenheitsübersicht");
    EXPECT_EQ(tk->call_list({w->list().tree(), "cget", "-displaycolumns"}),
              (std::vector<std::string>{"u", "s", "e", "r", "c"}));
    // Newest first across years (2025, then December 2024, then 2023), with the unreadable entry
    // last, whatever order the rows were inserted in.
    EXPECT_EQ(listed(*w), (Rows{{"Anna", "2.1.2025", "3.1.2025", "Krankheit", "Büro"},
                                {"Anna", "20.12.2024", "21.12.2024", "Urlaub", "Büro"},
                                {"Anna", "15.06.2023", "16.06.2023", "Urlaub", "Büro"},
                                {"Anna", "31.02.2024", "01.03.2024", "Kaputt", "Büro"}}));
    std::vector<std::string> buttons;
    for (const auto& b : ui->find_all("TButton", w->list().window()))
        buttons.push_back(ui->text(b) + "/" + tk->cget(b, "-style"));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Löschen/Danger.TButton", "Bearbeiten/TButton",
                                                 "Schließen/Secondary.TButton"}));

    // The unreadable entry can be corrected.
    const auto dialog = edit(*w, "31.02.2024");
    // Once corrected to 29.02.2024 the entry is readable and sorts between 20.12.2024 and
    // 15.06.2023, so it moves to index 2.
    fill_and_save(dialog, "29.02.2024", "01.03.2024");
    EXPECT_EQ(listed(*w).at(2), (std::vector<std::string>{"Anna", "29.02.2024", "01.03.2024",
                                                          "Kaputt", "Büro"}));

    ui->invoke(button(w->list(), "Schließen"));
    EXPECT_FALSE(tk->exists(w->list().window()));
}

TEST_F(AdminAbsencesTest, DeleteAsksNamingTheUser) {
    // The user's name holds kNasty, so the confirmation must show quotes, brackets and $
    // literally.
    const auto anna = insert_user("anna", kNasty);
    const auto kept = insert_absence(anna, "01.02.2024", "02.02.2024");
    insert_absence(anna, "05.02.2024", "06.02.2024");
    auto w = open();
    focus_where(w->list(), 2, "05.02.2024");
    // The first answer, no, must leave both rows in place.
    dialogs.yes_no_answers.push_back(false);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(dialogs.last()->text, "Eintrag von " + kNasty + " löschen?");
    EXPECT_EQ(listed(*w).size(), 2u);
    dialogs.yes_no_answers.push_back(true);
    ui->invoke(button(w->list(), "Löschen"));
    // Only the unfocused absence remains after the second answer, yes.
    EXPECT_EQ(query("SELECT id FROM absences WHERE user_id = $1", {anna}),
              (Rows{{std::to_string(kept)}}));
    EXPECT_EQ(listed(*w).size(), 1u);
}

TEST_F(AdminAbsencesTest, EditDialogAcceptsAndRefusesDates) {
    const auto anna = insert_user("anna", "Anna");
    const auto id = insert_absence(anna, "01.02.2024", "02.02.2024");
    auto w = open();
    const auto dialog = edit(*w, "01.02.2024");
    EXPECT_EQ(title(dialog), "Bearbeiten");
    EXPECT_TRUE(ui->find("TLabel", "Bearbeite: Anna", dialog).has_value());
    const auto boxes = ui->find_all("TCombobox", dialog);
    // The reason box offers app->REASONS, and the calendar box offers the two calendars.
    EXPECT_EQ(tk->call_list({boxes.at(0), "cget", "-values"}), app->REASONS);
    EXPECT_EQ(tk->call_list({boxes.at(1), "cget", "-values"}),
              (std::vector<std::string>{"Büro", "Werkstatt"}));

    struct Refused {
        const char* start;
        const char* end;
        const char* reason;
    };
    // Each refusal shows the same prefix followed by its own reason: a date that cannot be read, a
    // wrong format, an empty end, or an end before the start.
    const Refused refused[] = {
        {"31.02.2024", "01.03.2024", "'31.02.2024' ist kein Datum der Form TT.MM.JJJJ."},
        {"2024-02-01", "02.02.2024", "'2024-02-01' ist kein Datum der Form TT.MM.JJJJ."},
        {"01.02.2024", "", "'' ist kein Datum der Form TT.MM.JJJJ."},
        {"10.02.2024", "09.02.2024", "Das Enddatum liegt vor dem Startdatum."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.start);
        dialogs.clear();
        fill_and_save(dialog, r.start, r.end);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text,
                  std::string("Ungültiges Format (TT.MM.JJJJ) oder Datenbankfehler:\n") + r.reason);
        EXPECT_TRUE(tk->exists(dialog));
        // The refused start date stays in the entry, and the stored row is unchanged.
        EXPECT_EQ(ui->entry_value(ui->find_all("TEntry", dialog).at(0)), r.start);
        EXPECT_EQ(stored(id), (std::vector<std::string>{"01.02.2024", "02.02.2024", "Urlaub",
                                                        "Büro"}));
    }

    dialogs.clear();
    // The comboboxes accept free text; kNasty and an empty calendar are saved exactly as typed,
    // not limited to the offered values.
    tk->call({boxes.at(0), "set", kNasty});
    tk->call({boxes.at(1), "set", ""});
    // A single-day absence with no leading zeros is accepted and stored in the form it was typed,
    // not normalised.
    fill_and_save(dialog, "1.2.2024", "1.2.2024");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(tk->exists(dialog));
    EXPECT_EQ(stored(id), (std::vector<std::string>{"1.2.2024", "1.2.2024", kNasty, ""}));
    EXPECT_EQ(listed(*w), (Rows{{"Anna", "1.2.2024", "1.2.2024", kNasty, ""}}));
}

TEST_F(AdminAbsencesTest, AFailedUpdateShowsTheBoxAndKeepsTheDialog) {
    const auto anna = insert_user("anna", "Anna");
    insert_absence(anna, "01.02.2024", "02.02.2024");
    auto w = open();
    const auto dialog = edit(*w, "01.02.2024");
    // While `refuse` lives, the server rejects this company's absence updates with 'abgelehnt', so
    // the box must show the server's reason.
    RefusedWrite refuse("absences", "BEFORE UPDATE", company);
    fill_and_save(dialog, "03.02.2024", "04.02.2024");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    EXPECT_NE(dialogs.shown[0].text.find("abgelehnt"), std::string::npos);
    // The dialog stays open after the server refuses the update, so the user's input is not lost.
    EXPECT_TRUE(tk->exists(dialog));
}

}  // namespace
}  // namespace merido::test
