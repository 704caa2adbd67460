// The home-office series dialog: layout, series, clicked days, and saving in one statement.
#include <gtest/gtest.h>

#include <chrono>

#include "absence_test_helpers.h"
#include "core/dates.h"
#include "core/pg_array.h"

namespace merido::test {
namespace {

using std::chrono::year_month_day;

// Fixture for the home-office series dialog. `dialog` holds the window path opened by open_dialog,
// and the helpers accept another path to act on a second dialog.
class AbsenceSeriesTest : public AbsenceTest {
protected:
    // The entry screen of `role`, with one series dialog opened from it.
    std::int64_t open_dialog(const std::string& role = "employee") {
        start_app();
        const auto id = sign_in_as(role);
        app->show_absence_form();
        dialog = open_another();
        return id;
    }
    // Compares the toplevels before and after pressing the series button, so the new window is the
    // one not seen before. If none appears, the test is failed, and the throw keeps the caller
    // from using an empty path.
    std::string open_another() {
        const auto before = ui->toplevels();
        ui->invoke(ui->get("TButton", "📅 Homeoffice-Serie / Mehrfachauswahl", app->content_frame));
        ui->pump();
        for (const auto& top : ui->toplevels()) {
            if (std::find(before.begin(), before.end(), top) == before.end()) return top;
        }
        ADD_FAILURE() << "no dialog opened";
        throw std::runtime_error("no dialog");
    }
    // Entries 0 and 1 are the from and to dates. Checkbuttons toggle, so a weekday ticked by an
    // earlier call stays ticked unless named again, which unticks it. The radiobutton is set on
    // every call, so each series uses the rhythm asked for.
    void series(const std::string& from, const std::string& to,
                const std::vector<std::string>& weekdays, bool fortnightly = false,
                const std::string& in = {}) {
        const auto& w = in.empty() ? dialog : in;
        const auto entries = ui->find_all("TEntry", w);
        ui->type(entries.at(0), from);
        ui->type(entries.at(1), to);
        for (const auto& day : weekdays) ui->invoke(ui->get("TCheckbutton", day, w));
        ui->invoke(ui->get("TRadiobutton", fortnightly ? "Alle 2 Wochen" : "Jede Woche", w));
        ui->invoke(ui->get("TButton", "Serie hinzufügen", w));
    }
    // Reads every row of the dialog's first listbox, from index 0 through "end".
    std::vector<std::string> lines(const std::string& in = {}) {
        const auto box = ui->find_all("Listbox", in.empty() ? dialog : in).at(0);
        return tk->call_list({box, "get", 0, "end"});
    }
    // The day grid is taken as the parent of the first day label. It is looked up afresh on each
    // call, so it follows whatever grid is shown after month changes.
    std::string grid() {
        return tk->call({"winfo", "parent", ui->find_all("Label", dialog).at(0)});
    }
    // The answer is queued before the button is pressed, so the save confirmation receives it
    // instead of waiting for input.
    void save_all(bool answer) {
        dialogs.yes_no_answers = {answer};
        ui->invoke(ui->get("TButton", "ALLE SPEICHERN", dialog));
        ui->pump();
    }
    std::string dialog;
};

// The dialog opens with today and 31 December of this year, no weekday ticked, the weekly rhythm,
// and today's month with one label per day. Only the size prefix of the geometry is compared; the
// position part after it is left out.
TEST_F(AbsenceSeriesTest, OpensCentredWithTodayAndTheEndOfTheYear) {
    open_dialog();
    EXPECT_EQ(tk->call({"wm", "title", dialog}), "Homeoffice-Serie / Mehrfachauswahl");
    EXPECT_EQ(tk->call({"winfo", "class", dialog}), "Toplevel");
    EXPECT_EQ(tk->cget(dialog, "-background"), "white");
    EXPECT_EQ(tk->call({"wm", "geometry", dialog}).substr(0, 7), "900x600");
    const auto today = core::today_local();
    const auto entries = ui->find_all("TEntry", dialog);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(ui->entry_value(entries[0]), core::format_date(today));
    EXPECT_EQ(ui->entry_value(entries[1]),
              "31.12." + std::to_string(static_cast<int>(today.year())));
    EXPECT_EQ(ui->texts("TCheckbutton", dialog),
              (std::vector<std::string>{"Mo", "Di", "Mi", "Do", "Fr"}));
    for (const auto& check : ui->find_all("TCheckbutton", dialog))
        EXPECT_EQ(tk->call({check, "instate", "selected"}), "0");
    const auto weekly = ui->get("TRadiobutton", "Jede Woche", dialog);
    EXPECT_EQ(tk->call({weekly, "instate", "selected"}), "1");
    EXPECT_EQ(app->ho_cal_year, static_cast<int>(today.year()));
    EXPECT_EQ(app->ho_cal_month, static_cast<unsigned>(today.month()));
    EXPECT_EQ(ui->find_all("Label", dialog).size(),
              static_cast<std::size_t>(
                  core::days_in_month(app->ho_cal_year, static_cast<int>(app->ho_cal_month))));
    EXPECT_TRUE(lines().empty());
}

// March 2025 has Wednesdays on the 5th, 12th, 19th and 26th. Repeating the series with the
// unpadded "1.3.2025", which is accepted as the same start, finds only listed days. So one info
// message appears and the list keeps four lines.
TEST_F(AbsenceSeriesTest, SeriesAddsTickedWeekdaysOnceAndSaysWhenNothingIsNew) {
    open_dialog();
    series("01.03.2025", "31.03.2025", {"Mi"});
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "05.03.2025 (Mi) - Homeoffice", "12.03.2025 (Mi) - Homeoffice",
                           "19.03.2025 (Mi) - Homeoffice", "26.03.2025 (Mi) - Homeoffice"}));
    EXPECT_TRUE(dialogs.shown.empty());
    series("1.3.2025", "31.03.2025", {});  // Mi stays ticked
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "info");
    EXPECT_EQ(dialogs.shown[0].title, "Info");
    EXPECT_EQ(dialogs.shown[0].text, "Keine neuen Tage im Zeitraum gefunden.");
    EXPECT_EQ(lines().size(), 4u);
}

// The expected list keeps weeks 52 and 2, so the rhythm follows the week number. A plain 14-day
// step from 21.12.2020 would instead land on 04.01.2021.
TEST_F(AbsenceSeriesTest, FortnightlyFollowsTheIsoWeekNumberAcrossNewYear) {
    open_dialog();
    // 2020 has 53 ISO weeks: from week 52, weeks 53 and 1 are both left out.
    series("21.12.2020", "17.01.2021", {"Mo"}, true);
    EXPECT_EQ(lines(), (std::vector<std::string>{"21.12.2020 (Mo) - Homeoffice",
                                                 "11.01.2021 (Mo) - Homeoffice"}));
}

// An empty weekday set and a reversed range both give the same info message and add nothing.
TEST_F(AbsenceSeriesTest, NothingTickedOrEndBeforeStartFindsNoDays) {
    open_dialog();
    series("01.03.2025", "31.03.2025", {});
    series("31.03.2025", "01.03.2025", {"Mo", "Fr"});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& shown : dialogs.shown) {
        EXPECT_EQ(shown.title, "Info");
        EXPECT_EQ(shown.text, "Keine neuen Tage im Zeitraum gefunden.");
    }
    EXPECT_TRUE(lines().empty());
}

// One good day is listed first, so the test can prove that each refused pair leaves the list
// unchanged. The cases are a day past month end, 29 February of a non-leap year, an empty field, a
// two-digit year, ISO order and a trailing space. Each must raise exactly one error.
TEST_F(AbsenceSeriesTest, UnreadableDatesStopTheSeriesWithoutChangingTheList) {
    open_dialog();
    series("03.03.2025", "04.03.2025", {"Mo"});
    const std::pair<const char*, const char*> cases[] = {
        {"31.02.2025", "31.03.2025"}, {"01.03.2025", "29.02.2023"}, {"", "31.03.2025"},
        {"01.03.25", "31.03.2025"},   {"2025-03-01", "31.03.2025"}, {"01.03.2025 ", "31.03.2025"},
    };
    for (const auto& [from, to] : cases) {
        dialogs.clear();
        series(from, to, {});
        ASSERT_EQ(dialogs.shown.size(), 1u) << from << " / " << to;
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, "Ungültiges Datum");
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"03.03.2025 (Mo) - Homeoffice"}));
}

// Clicked days enter the list sorted by date whatever the click order, with weekend days tagged
// "WE". A clicked cell is shaded, and clicking it again removes it from both the list and the
// grid.
TEST_F(AbsenceSeriesTest, ClickedDaysIncludingWeekendsToggleInListAndGrid) {
    open_dialog();
    // The shown month is today's; pick its first Saturday and the following Monday.
    const year_month_day first{std::chrono::year{app->ho_cal_year},
                               std::chrono::month{app->ho_cal_month}, std::chrono::day{1}};
    // The formula treats 5 as Saturday. If the 1st is a Wednesday (2), (5 - 2 + 7) % 7 = 3 and
    // Saturday is the 4th; if the 1st is a Sunday (6), it is the 7th. Saturday plus two is
    // therefore at most the 9th, always inside the month.
    const int saturday = 1 + (5 - core::weekday_monday0(first) + 7) % 7;
    const year_month_day sat{first.year(), first.month(),
                             std::chrono::day{static_cast<unsigned>(saturday)}};
    const year_month_day mon{first.year(), first.month(),
                             std::chrono::day{static_cast<unsigned>(saturday + 2)}};
    click(day_cell(grid(), saturday + 2));
    click(day_cell(grid(), saturday));
    EXPECT_EQ(lines(), (std::vector<std::string>{core::format_date(sat) + " (WE) - Homeoffice",
                                                 core::format_date(mon) + " (Mo) - Homeoffice"}));
    const auto cell = day_cell(grid(), saturday);
    EXPECT_EQ(background(cell), "#3498db");
    EXPECT_EQ(tk->cget(cell, "-foreground"), "white");
    EXPECT_EQ(background(day_cell(grid(), saturday + 1)), "#fdfdfd");
    click(day_cell(grid(), saturday));
    EXPECT_EQ(lines(), (std::vector<std::string>{core::format_date(mon) + " (Mo) - Homeoffice"}));
    EXPECT_EQ(background(day_cell(grid(), saturday)), "#fdfdfd");

    // Clearing empties the list and returns every shaded cell to the plain colour.
    ui->invoke(ui->get("TButton", "Auswahl leeren", dialog));
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(background(day_cell(grid(), saturday + 2)), "#fdfdfd");
}

// The series adds Monday 29.12.2025 and Friday 02.01.2026. The view is then forced to December
// 2025, so the forward arrow must wrap into 2026. Each month shades its own collected day, while
// the 30th stays plain.
TEST_F(AbsenceSeriesTest, MonthArrowsCrossYearEndsAndShowCollectedDays) {
    open_dialog();
    series("29.12.2025", "02.01.2026", {"Mo", "Fr"});
    app->ho_cal_year = 2025;
    app->ho_cal_month = 12;
    const auto forward = ui->get("TButton", ">", dialog);
    ui->invoke(forward);
    EXPECT_EQ(app->ho_cal_year, 2026);
    EXPECT_EQ(app->ho_cal_month, 1u);
    EXPECT_TRUE(ui->find("TLabel", "Januar 2026", dialog).has_value());
    EXPECT_EQ(background(day_cell(grid(), 2)), "#3498db");
    ui->invoke(ui->get("TButton", "<", dialog));
    EXPECT_TRUE(ui->find("TLabel", "Dezember 2025", dialog).has_value());
    EXPECT_EQ(background(day_cell(grid(), 29)), "#3498db");
    EXPECT_EQ(background(day_cell(grid(), 30)), "#fdfdfd");
}

TEST_F(AbsenceSeriesTest, SaveSkipsDaysWithAnAbsenceStartingAndCountsOnlyNewRows) {
    const auto id = open_dialog("manager");
    insert_absence(id, "05.03.2025", "05.03.2025", "Urlaub");       // starts on a day: skipped
    insert_absence(id, "10.03.2025", "13.03.2025", "Fortbildung");  // covers 12.03: still saved
    insert_absence(id, "19.3.2025", "20.3.2025", "Urlaub");         // typed start: same day
    tk->set_var(app->cal_var, "Werkstatt");
    series("01.03.2025", "31.03.2025", {"Mi"});
    // Counting starts after the series is built, so only the statements sent by the save are
    // counted.
    StatementCounter counter(app->session().raw_connection());
    save_all(true);
    ASSERT_GE(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "yesno");
    EXPECT_EQ(dialogs.shown[0].title, "Speichern");
    EXPECT_EQ(dialogs.shown[0].text, "4 Termine als Homeoffice speichern?");
    EXPECT_EQ(dialogs.shown[1].kind, "info");
    EXPECT_EQ(dialogs.shown[1].title, "Erfolg");
    EXPECT_EQ(dialogs.shown[1].text, "2 Termine eingetragen.");
    // The insert, then the reload of the own list that is showing.
    EXPECT_EQ(counter.count(), 2);
    const auto rows = stored(id);
    ASSERT_EQ(rows.size(), 5u);
    // Rows 0 to 2 are the absences inserted above. From index 3 on come the new home-office days,
    // each a single day in the calendar set through cal_var.
    for (std::size_t i = 3; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0], rows[i][1]);
        EXPECT_EQ(rows[i][2], "Homeoffice");
        EXPECT_EQ(rows[i][3], "Werkstatt");
        EXPECT_EQ(rows[i][4], company);
    }
    EXPECT_EQ(texts_of(rows, 0), (std::vector<std::string>{"05.03.2025", "10.03.2025", "19.3.2025",
                                                           "12.03.2025", "26.03.2025"}));
    // After success the dialog is gone, and the entry screen's own list is reloaded to all five
    // rows.
    EXPECT_FALSE(tk->exists(dialog));
    EXPECT_EQ(ui->table_rows(app->my_abs_tree).size(), 5u);
}

// Without days, the save button asks nothing at all. Answering no leaves the database, the dialog
// and its list unchanged.
TEST_F(AbsenceSeriesTest, AnsweringNoOrHavingNoDaysSavesNothingAndKeepsTheDialog) {
    const auto id = open_dialog();
    ui->invoke(ui->get("TButton", "ALLE SPEICHERN", dialog));
    EXPECT_TRUE(dialogs.shown.empty());
    series("03.03.2025", "07.03.2025", {"Di"});
    save_all(false);
    EXPECT_TRUE(stored(id).empty());
    EXPECT_TRUE(tk->exists(dialog));
    EXPECT_EQ(lines().size(), 1u);
}

// The trigger refuses Thursday 06.03.2025, the fourth of five weekdays. No row is stored
// afterwards, so the three earlier days were not kept either, and the dialog stays open with five
// lines. Once the trigger is dropped at the block's end, the same save stores all five.
TEST_F(AbsenceSeriesTest, AFailedSaveStoresNothingAndSavingAgainStoresEveryDay) {
    const auto id = open_dialog();
    series("03.03.2025", "07.03.2025", {"Mo", "Di", "Mi", "Do", "Fr"});
    {
        const RefusedStart refused(company, "06.03.2025");  // the fourth day
        save_all(true);
        ASSERT_EQ(dialogs.shown.size(), 2u);
        EXPECT_EQ(dialogs.shown[1].kind, "error");
        EXPECT_EQ(dialogs.shown[1].title, "Fehler");
        EXPECT_NE(dialogs.shown[1].text.find("Tag abgelehnt"), std::string::npos)
            << dialogs.shown[1].text;
        EXPECT_TRUE(stored(id).empty());
        EXPECT_TRUE(tk->exists(dialog));
        EXPECT_EQ(lines().size(), 5u);
    }
    save_all(true);
    EXPECT_EQ(dialogs.shown.back().text, "5 Termine eingetragen.");
    EXPECT_EQ(stored(id).size(), 5u);
}

// Each dialog keeps its own list. After clear_content removes the entry screen, saving from the
// first dialog still inserts its day and reports success, and the second dialog stays open.
TEST_F(AbsenceSeriesTest, DialogsAreIndependentAndOutliveTheEntryScreen) {
    const auto id = open_dialog();
    const auto second = open_another();
    series("03.03.2025", "07.03.2025", {"Mo"});
    series("03.03.2025", "07.03.2025", {"Fr"}, false, second);
    EXPECT_EQ(lines(), (std::vector<std::string>{"03.03.2025 (Mo) - Homeoffice"}));
    EXPECT_EQ(lines(second), (std::vector<std::string>{"07.03.2025 (Fr) - Homeoffice"}));
    // Leaving the entry screen: the dialog still saves, and reloads no list that is gone.
    app->clear_content();
    save_all(true);
    EXPECT_EQ(dialogs.shown.back().text, "1 Termine eingetragen.");
    EXPECT_EQ(texts_of(stored(id), 0), (std::vector<std::string>{"03.03.2025"}));
    EXPECT_TRUE(tk->exists(second));
}

// Ten years from 01.01.2025 span 3652 days, which is 521 full weeks starting on a Wednesday plus
// five days, Wednesday to Sunday. That gives 521 × 5 + 3 = 2608 weekdays. A count of one statement
// shows they all go in a single insert.
TEST_F(AbsenceSeriesTest, TenYearsOfDaysAreGatheredAndSavedInOneStatement) {
    const auto id = open_dialog();
    series("01.01.2025", "31.12.2034", {"Mo", "Di", "Mi", "Do", "Fr"});
    EXPECT_TRUE(dialogs.shown.empty());
    const auto count = lines().size();
    EXPECT_EQ(count, 2608u);  // every weekday of ten years
    app->clear_content();     // no list to reload: only the insert remains
    StatementCounter counter(app->session().raw_connection());
    save_all(true);
    EXPECT_EQ(counter.count(), 1);
    EXPECT_EQ(dialogs.shown.back().text, std::to_string(count) + " Termine eingetragen.");
    EXPECT_EQ(stored(id).size(), count);
}

// The previous test accepts a span ending 31.12.2034. 01.01.2035 is one day more and is refused,
// as are far wider ranges. The day listed first must survive every refusal.
TEST_F(AbsenceSeriesTest, SpansOfMoreThanTenYearsAreRefusedAndGatherNothing) {
    open_dialog();
    series("03.03.2025", "03.03.2025", {"Mo"});
    for (const auto& [from, to] : {std::pair{"01.01.0001", "31.12.9999"},
                                   {"01.01.2025", "01.01.2035"},
                                   {"1.1.2025", "31.12.2099"}}) {
        dialogs.clear();
        series(from, to, {});
        ASSERT_EQ(dialogs.shown.size(), 1u) << from << " / " << to;
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Fehler");
        EXPECT_EQ(dialogs.shown[0].text, "Der Zeitraum einer Serie darf höchstens 10 Jahre umfassen.");
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"03.03.2025 (Mo) - Homeoffice"}));
}

// Five extra dialogs are opened, clicked, moved a month and destroyed. Equal counts of live
// callbacks and Tcl variables show that destroying a dialog frees all it created.
TEST_F(AbsenceSeriesTest, ClosingTheDialogReleasesItsCallbacksAndVariables) {
    open_dialog();
    const auto callbacks = tk->live_callbacks();
    const auto variables = tk->live_variables();
    for (int i = 0; i < 5; ++i) {
        const auto another = open_another();
        click(ui->find_all("Label", another).at(3));
        ui->invoke(ui->get("TButton", ">", another));
        tk->destroy(another);
    }
    EXPECT_EQ(tk->live_callbacks(), callbacks);
    EXPECT_EQ(tk->live_variables(), variables);
}

// pg_text_array builds one array parameter, and each text must come back from the server exactly.
// "NULL" must return as text rather than a SQL null, and the empty string, comma, braces, quotes,
// backslash, padding spaces and non-ASCII text must be preserved.
TEST_F(AbsenceSeriesTest, ArrayParameterCarriesAwkwardTextsUnchanged) {
    start_app();
    const std::vector<std::string> texts{"NULL",       "",        "a,b",   "{x}",
                                         "say \"hi\"", "C:\\dir", " pad ", "Ünïcødé 🏠"};
    app->db_execute("SELECT unnest($1::text[])", {core::pg_text_array(texts)});
    std::vector<std::string> back;
    for (const auto& row : app->fetchall()) {
        ASSERT_FALSE(row.is_null(0));
        back.push_back(row.text(0));
    }
    EXPECT_EQ(back, texts);
}

}  // namespace
}  // namespace merido::test
