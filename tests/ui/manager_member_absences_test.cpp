// The entry screen for a person of the manager's area.
#include <gtest/gtest.h>

#include "manager_test_helpers.h"

namespace merido::test {
namespace {

// Tests the screen on which a manager records, lists and deletes absences for one person of the
// area. Each test opens the screen for a person's id and name, then either types dates into the
// application's start and end entries and presses save, or focuses a row of the absence table and
// deletes it. Results are checked both in the table the screen shows and in stored(), whose rows
// hold start, end, reason, calendar and company.
class MemberAbsencesTest : public ManagerTest {
protected:
    void open_for(std::int64_t id, const std::string& name) {
        app->show_manager_absence_for_user(id, name);
        ui->pump();
    }
    void save(const std::string& start, const std::string& end) {
        ui->type(app->s_e, start);
        ui->type(app->e_e, end);
        // Unlike open_for, this does not pump afterwards, so the checks run right after the
        // button's command returns.
        ui->invoke(ui->get("TButton", "Speichern", app->content_frame));
    }
    void focus_row(std::size_t row) {
        const auto items = tk->call_list({app->user_abs_tree, "children", ""});
        // The delete button acts on the focused row, not the selection. at() throws if the table
        // has fewer rows.
        tk->call({app->user_abs_tree, "focus", items.at(row)});
    }
    std::vector<std::vector<std::string>> listed() { return ui->table_rows(app->user_abs_tree); }
};

TEST_F(MemberAbsencesTest, SavesForThePersonIntoTheWorkshopCalendarFirst) {
    const auto manager = start_as_manager();
    const auto person = add_person("Paul Probe");
    open_for(person, "Paul Probe");
    EXPECT_TRUE(
        ui->find("TLabel", "Abwesenheit erfassen: Paul Probe", app->content_frame).has_value());
    EXPECT_TRUE(ui->find("TLabelframe", "Geplante Abwesenheiten von Paul Probe",
                         app->content_frame)
                    .has_value());
    // The calendar choice starts on the workshop calendar.
    EXPECT_EQ(tk->get_var(app->cal_var), "Werkstatt");

    // Dates are stored exactly as typed, one-digit day and month included. The record goes to the
    // person, not to the signed-in manager, with the default reason.
    save("3.3.2025", "04.03.2025");
    EXPECT_EQ(messages(), (std::vector<std::string>{"info:Erfolg|Gespeichert"}));
    EXPECT_EQ(stored(person), (std::vector<std::vector<std::string>>{
                                  {"3.3.2025", "04.03.2025", "Urlaub", "Werkstatt", company}}));
    EXPECT_TRUE(stored(manager).empty());
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0][1], "3.3.2025");
    // A successful save clears both date entries.
    EXPECT_EQ(ui->entry_value(app->s_e), "");
    EXPECT_EQ(ui->entry_value(app->e_e), "");

    // Setting the calendar variable changes the calendar of the next record.
    tk->set_var(app->cal_var, "Büro");
    save("10.03.2025", "10.03.2025");
    EXPECT_EQ(stored(person).at(1).at(3), "Büro");
}

TEST_F(MemberAbsencesTest, RefusesAStartAfterTheEndAndUnreadableDates) {
    start_as_manager();
    const auto person = add_person("Paul Probe");
    open_for(person, "Paul Probe");
    // A start after the end is refused with a fixed message, and the entries keep their text.
    save("10.03.2025", "01.03.2025");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "error:Fehler|Startdatum muss vor oder am Enddatum liegen."}));
    EXPECT_EQ(ui->entry_value(app->s_e), "10.03.2025");
    dialogs.clear();
    // The 31st of February is not a real day. It produces the generic error prefix followed by the
    // cause, and nothing is stored.
    save("31.02.2025", "01.03.2025");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Fehler");
    EXPECT_TRUE(dialogs.shown[0].text.starts_with("Ungültige Eingabe oder DB-Fehler: "));
    EXPECT_TRUE(stored(person).empty());
}

TEST_F(MemberAbsencesTest, DeletesOnlyTheFocusedRowAfterOneQuestion) {
    start_as_manager();
    const auto person = add_person("Paul Probe");
    insert_absence(person, "01.03.2025", "01.03.2025");
    insert_absence(person, "02.03.2025", "02.03.2025");
    insert_absence(person, "03.03.2025", "03.03.2025");
    open_for(person, "Paul Probe");
    const auto remove = ui->get("TButton", "Eintrag löschen", app->content_frame);

    ui->invoke(remove);  // nothing focused
    EXPECT_TRUE(dialogs.shown.empty());

    const auto items = tk->call_list({app->user_abs_tree, "children", ""});
    // The whole table is selected, yet only the focused row may be deleted.
    tk->call({app->user_abs_tree, "selection", "set", tk::list_obj(items)});
    focus_row(1);  // 02.03.2025, newest first
    // A no answer keeps all three rows. Each press asks the question once.
    dialogs.yes_no_answers = {false};
    ui->invoke(remove);
    EXPECT_EQ(stored(person).size(), 3u);
    dialogs.yes_no_answers = {true};
    ui->invoke(remove);
    EXPECT_EQ(messages(), (std::vector<std::string>{"yesno:Löschen|Eintrag löschen?",
                                                    "yesno:Löschen|Eintrag löschen?"}));
    EXPECT_EQ(texts_of(stored(person), 0), (std::vector<std::string>{"01.03.2025", "03.03.2025"}));
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(MemberAbsencesTest, SeriesDialogRecordsForTheManager) {
    const auto manager = start_as_manager();
    const auto person = add_person("Paul Probe");
    open_for(person, "Paul Probe");
    // The series dialog is opened from the person's screen, but its saved records belong to the
    // signed-in manager.
    const auto dialog = opened_window([&] {
        ui->invoke(ui->get("TButton", "📅 Homeoffice-Serie / Mehrfachauswahl", app->content_frame));
    });
    ASSERT_FALSE(dialog.empty());
    const auto entries = ui->find_all("TEntry", dialog);
    ui->type(entries.at(0), "03.03.2025");
    ui->type(entries.at(1), "07.03.2025");
    // Only Monday is ticked, so the range from 03.03 to 07.03.2025 yields the single day
    // 03.03.2025.
    ui->invoke(ui->get("TCheckbutton", "Mo", dialog));
    ui->invoke(ui->get("TButton", "Serie hinzufügen", dialog));
    dialogs.yes_no_answers = {true};
    ui->invoke(ui->get("TButton", "ALLE SPEICHERN", dialog));
    ui->pump();
    EXPECT_EQ(stored(manager), (std::vector<std::vector<std::string>>{
                                   {"03.03.2025", "03.03.2025", "Homeoffice", "Werkstatt",
                                    company}}));
    EXPECT_TRUE(stored(person).empty());
}

TEST_F(MemberAbsencesTest, BackShowsTheOverviewAtTheSameYear) {
    start_as_manager();
    const auto person = add_person("Paul Probe");
    // The year is set before opening, so Back must return to the overview showing that year rather
    // than the current one.
    app->current_year_overview = 2020;
    open_for(person, "Paul Probe");
    ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
    ui->pump();
    EXPECT_TRUE(ui->find("TLabel", "Abwesenheitsübersicht (KW)", app->content_frame).has_value());
    EXPECT_EQ(ui->text(app->year_lbl_ov), "2020");
}

TEST_F(MemberAbsencesTest, HostileNamesShowAsText) {
    start_as_manager();
    for (const auto& name : hostile_names()) {
        const auto person = add_person(name);
        open_for(person, name);
        // Each name, whatever characters it holds, must appear verbatim in the heading label.
        EXPECT_TRUE(
            ui->find("TLabel", "Abwesenheit erfassen: " + name, app->content_frame).has_value());
    }
}

}  // namespace
}  // namespace merido::test
