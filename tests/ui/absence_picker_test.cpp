// The date-range picker as the own entry screen hosts it.
#include <gtest/gtest.h>

#include "absence_test_helpers.h"
#include "core/dates.h"

namespace merido::test {
namespace {

class AbsencePickerTest : public AbsenceTest {
protected:
    // show_absence_form resets the shown month to today's, as the first test proves. So the wanted
    // year and month are set only after it, and the grid is rendered again. The pump lets pending
    // geometry settle before any click.
    void open_on(int year, unsigned month) {
        start_app();
        sign_in_as("employee");
        app->show_absence_form();
        app->interactive_view_year = year;
        app->interactive_view_month = month;
        app->render_interactive_calendar();
        ui->pump();
    }
    std::string title() { return ui->text(app->interactive_lbl); }
    std::string start_field() { return ui->entry_value(app->s_e); }
    std::string end_field() { return ui->entry_value(app->e_e); }
    // day_cell matches the label whose text equals the day number, so a click reaches only that
    // day of the month currently shown.
    void click_day(int day) { click(day_cell(app->interactive_grid, day)); }
    // Backgrounds of days first..last of the shown month.
    std::vector<std::string> backgrounds(int first, int last) {
        // One background per day in ascending order, so index 0 is day `first`; for example,
        // backgrounds(9, 11) holds days 9, 10 and 11.
        std::vector<std::string> result;
        for (int d = first; d <= last; ++d)
            result.push_back(background(day_cell(app->interactive_grid, d)));
        return result;
    }
};

constexpr const char* kDark = "#2c3e50";
constexpr const char* kLight = "#d6eaf8";
constexpr const char* kPlain = "white";

// Stale dates and a 2020 view are planted before show_absence_form. This proves the form clears
// both chosen dates and jumps back to the current month.
TEST_F(AbsencePickerTest, EntryScreenShowsTodaysMonthWithNothingChosen) {
    start_app();
    sign_in_as("employee");
    app->interactive_start_date = core::parse_date("01.01.2020");
    app->interactive_end_date = core::parse_date("05.01.2020");
    app->interactive_view_year = 2020;
    app->interactive_view_month = 1;
    app->show_absence_form();
    const auto today = core::today_local();
    EXPECT_FALSE(app->interactive_start_date.has_value());
    EXPECT_FALSE(app->interactive_end_date.has_value());
    EXPECT_EQ(app->interactive_view_year, static_cast<int>(today.year()));
    EXPECT_EQ(app->interactive_view_month, static_cast<unsigned>(today.month()));
    // Index 0 stays empty so that month numbers 1 to 12 index the German names directly.
    const std::string months[] = {"",        "Januar",   "Februar", "März",   "April",
                                  "Mai",     "Juni",     "Juli",    "August", "September",
                                  "Oktober", "November", "Dezember"};
    EXPECT_EQ(title(), months[static_cast<unsigned>(today.month())] + " " +
                           std::to_string(static_cast<int>(today.year())));
    // Headings are TLabel, so find_all "Label" yields only day cells here, and every one must be
    // plain.
    for (const auto& cell : ui->find_all("Label", app->interactive_grid))
        EXPECT_EQ(background(cell), kPlain);
}

// One expected month layout. Day cells start on row 1, so `rows` is the last row used, and
// first_column is the weekday column of the 1st.
struct LayoutCase {
    int year;
    unsigned month;
    int rows;
    int first_column;  // 0 = Monday
};

// Worked example: August 2021 begins on a Sunday. Column 6 holds day 1 alone on row 1, rows 2 to 5
// hold days 2 to 29, and days 30 and 31 need row 6. February 2024 begins on a Thursday (column 3),
// puts 4 days on row 1 and ends on row 5.
TEST_F(AbsencePickerTest, MonthsAreLaidOutMondayFirstInFourToSixRows) {
    open_on(2021, 2);
    const LayoutCase cases[] = {
        {2021, 2, 4, 0},  // 28 days from a Monday
        {2021, 8, 6, 6},  // 31 days from a Sunday
        {2025, 3, 6, 5},
        {2024, 2, 5, 3},  // leap year: the 29th is there
    };
    for (const auto& c : cases) {
        app->interactive_view_year = c.year;
        app->interactive_view_month = c.month;
        app->render_interactive_calendar();
        const auto headings = ui->texts("TLabel", app->interactive_grid);
        EXPECT_EQ(headings, (std::vector<std::string>{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
        const auto cells = ui->find_all("Label", app->interactive_grid);
        EXPECT_EQ(static_cast<int>(cells.size()),
                  core::days_in_month(c.year, static_cast<int>(c.month)));
        // Tk's grid info returns a flat key-value list, which the lambda walks in pairs. It yields
        // -1 when the key is absent, which fails the comparison rather than throwing. The i + 1
        // bound stops before an unpaired trailing item.
        auto info = [&](const std::string& cell, const char* key) {
            const auto values = tk->call_list({"grid", "info", cell});
            for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                if (values[i] == key) return std::stoi(values[i + 1]);
            return -1;
        };
        EXPECT_EQ(info(cells.front(), "-column"), c.first_column) << c.year << "-" << c.month;
        EXPECT_EQ(info(cells.front(), "-row"), 1);
        EXPECT_EQ(info(cells.back(), "-row"), c.rows) << c.year << "-" << c.month;
    }
}

// The first click sets only the start and a later second click sets the end. Both endpoints get
// kDark with white text, and the days strictly between get kLight with kDark text.
TEST_F(AbsencePickerTest, TwoClicksFillBothFieldsAndShadeTheDaysBetween) {
    open_on(2025, 3);
    click_day(10);
    EXPECT_EQ(start_field(), "10.03.2025");
    EXPECT_EQ(end_field(), "");
    EXPECT_EQ(backgrounds(9, 11), (std::vector<std::string>{kPlain, kDark, kPlain}));
    click_day(14);
    EXPECT_EQ(start_field(), "10.03.2025");
    EXPECT_EQ(end_field(), "14.03.2025");
    EXPECT_EQ(backgrounds(9, 15),
              (std::vector<std::string>{kPlain, kDark, kLight, kLight, kLight, kDark, kPlain}));
    EXPECT_EQ(tk->cget(day_cell(app->interactive_grid, 10), "-foreground"), "white");
    EXPECT_EQ(tk->cget(day_cell(app->interactive_grid, 12), "-foreground"), kDark);
    // A third click starts over and empties the end field.
    click_day(12);
    EXPECT_EQ(start_field(), "12.03.2025");
    EXPECT_EQ(end_field(), "");
    EXPECT_FALSE(app->interactive_end_date.has_value());
}

// A second click on the start day, or on any earlier day, is taken as a new start, so the end
// field stays empty.
TEST_F(AbsencePickerTest, ClickOnOrBeforeTheStartMovesTheStartAndLeavesNoEnd) {
    open_on(2025, 3);
    click_day(10);
    click_day(10);
    EXPECT_EQ(start_field(), "10.03.2025");
    EXPECT_EQ(end_field(), "");
    click_day(4);
    EXPECT_EQ(start_field(), "04.03.2025");
    EXPECT_EQ(end_field(), "");
}

// Text typed into the fields does not drive the grid's shading. Only clicks set the chosen dates,
// and the next click restarts with a lone start.
TEST_F(AbsencePickerTest, TypedDatesAreNotShownAndTheNextClickOverwritesThem) {
    open_on(2025, 3);
    ui->type(app->s_e, "01.03.2025");
    ui->type(app->e_e, "31.03.2025");
    for (const auto& cell : ui->find_all("Label", app->interactive_grid))
        EXPECT_EQ(background(cell), kPlain);
    click_day(20);
    EXPECT_EQ(start_field(), "20.03.2025");
    EXPECT_EQ(end_field(), "");
}

// Forward from December must give January of the next year. Day 29 clicked in December stays the
// start while January's day 2 becomes the end, and going back twice leaves both fields as they
// were.
TEST_F(AbsencePickerTest, ArrowsCrossYearEndsAndKeepTheChosenPeriod) {
    open_on(2025, 12);
    click_day(29);
    const auto forward = ui->get("TButton", ">", app->content_frame);
    const auto back = ui->get("TButton", "<", app->content_frame);
    ui->invoke(forward);
    EXPECT_EQ(title(), "Januar 2026");
    click_day(2);
    EXPECT_EQ(end_field(), "02.01.2026");
    // Both months of a period that spans them show their part of it.
    EXPECT_EQ(backgrounds(1, 3), (std::vector<std::string>{kLight, kDark, kPlain}));
    ui->invoke(back);
    EXPECT_EQ(title(), "Dezember 2025");
    EXPECT_EQ(backgrounds(28, 31), (std::vector<std::string>{kPlain, kDark, kLight, kLight}));
    ui->invoke(back);
    EXPECT_EQ(title(), "November 2025");
    EXPECT_EQ(start_field(), "29.12.2025");
    EXPECT_EQ(end_field(), "02.01.2026");
}

// The loop rebuilds the grid sixty times, and days 5 to 24 exist in every month, so each click
// finds its cell. Re-rendering March 2025 at the end restores the grid measured at the start, so
// equal callback counts show that each redraw freed the old cells' bindings.
TEST_F(AbsencePickerTest, RedrawingReleasesTheCallbacksOfTheOldCells) {
    open_on(2025, 3);
    click_day(3);
    const auto callbacks = tk->live_callbacks();
    for (int i = 0; i < 30; ++i) {
        click_day(5 + i % 20);
        ui->invoke(ui->get("TButton", i % 2 ? "<" : ">", app->content_frame));
    }
    app->interactive_view_year = 2025;
    app->interactive_view_month = 3;
    app->render_interactive_calendar();
    EXPECT_EQ(tk->live_callbacks(), callbacks);
}

}  // namespace
}  // namespace merido::test
