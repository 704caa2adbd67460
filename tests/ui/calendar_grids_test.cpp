// The month and year grids and the legend window.
#include <gtest/gtest.h>

#include "calendar_fixture.h"
#include "core/colors.h"
#include "core/dates.h"
#include "support/statement_counter.h"

namespace merido::test {
namespace {

using CalendarGridTest = CalendarTest;
using Texts = std::vector<std::string>;

// Weeks start on Monday in column 0, and row 0 holds the weekday headings, so a month needs one
// grid row per week plus one. In March 2025 the 1st is a Saturday at column 5; the 31st lies 30
// days later, at offset 35, giving row 1 + 35/7 = 6 and column 35 % 7 = 0. February 2021 begins on
// a Monday and fills exactly four rows.
TEST_F(CalendarGridTest, MonthGridHasOneRowPerWeek) {
    become(person("Erika"));
    const struct {
        int year, month;
        int weeks;
        int last_day;
        int last_row, last_column;
    } cases[] = {
        {2021, 2, 4, 28, 4, 6},
        {2025, 3, 6, 31, 6, 0},
        {2025, 2, 5, 28, 5, 4},
    };
    for (const auto& c : cases) {
        app->current_year = c.year;
        app->current_month = c.month;
        app->show_calendar("month", "Büro");
        // The month grid is the first child of the grid container.
        const auto frame = tk->children(app->grid_container).at(0);
        const auto size = tk->call_list({"grid", "size", frame});
        EXPECT_EQ(size.at(0), "7");
        EXPECT_EQ(size.at(1), std::to_string(c.weeks + 1)) << c.year << "-" << c.month;
        const auto info = tk->call_list({"grid", "info", month_cell(c.last_day)});
        EXPECT_EQ(info.at(3), std::to_string(c.last_column));  // -column
        EXPECT_EQ(info.at(5), std::to_string(c.last_row));     // -row
    }
    // After the loop this is February 2025's grid; headings are Label widgets, whereas day cells
    // are Frames.
    const auto frame = tk->children(app->grid_container).at(0);
    Texts headings;
    for (const auto& child : tk->children(frame)) {
        if (ui->widget_class(child) == "Label") headings.push_back(ui->text(child));
    }
    EXPECT_EQ(headings, (Texts{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"}));
}

TEST_F(CalendarGridTest, MonthDaysShowFiveNamesColouredAndHomeOffice) {
    department("Vertrieb", std::string("#1abc9c"));
    department("Hell", std::string("#ecf0f1"));
    std::vector<std::int64_t> people;
    for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6", "P7"})
        people.push_back(person(name, std::string("Vertrieb")));
    // Seven people are absent on the 10th, but at most five name labels are shown.
    for (const auto id : people) absence(id, "10.03.2025", "10.03.2025");
    const auto light = person("Licht", std::string("Hell"));
    absence(light, "11.03.2025", "11.03.2025", "Krankheit");
    const auto home = person("Heim \"[x]\" {$y}", std::string("Vertrieb"));
    absence(home, "11.03.2025", "11.03.2025", "Homeoffice");
    const auto nobody = person("Ohne");
    absence(nobody, "12.03.2025", "12.03.2025");
    become(light);
    app->show_calendar("month", "Büro");

    EXPECT_EQ(name_labels(10).size(), 5u);
    for (const auto& label : name_labels(10)) {
        // Labels take the department colour, with white text on this dark colour.
        EXPECT_EQ(background(label), "#1abc9c");
        EXPECT_EQ(tk->cget(label, "-foreground"), "white");
    }
    const auto eleven = name_labels(11);
    ASSERT_EQ(eleven.size(), 2u);
    // The order of the labels within a day is not asserted, so they are found by their text.
    std::map<std::string, std::string> by_text;
    for (const auto& label : eleven) by_text[ui->text(label)] = label;
    const auto licht = by_text.at("Licht");
    EXPECT_EQ(background(licht), "#ecf0f1");
    // On the light department colour the text turns black.
    EXPECT_EQ(tk->cget(licht, "-foreground"), "black");
    // Homeoffice prefixes the name with a house and uses its own blue instead of the department
    // colour; the tooltip shows the plain name and the reason.
    const auto heim = by_text.at("🏠 Heim \"[x]\" {$y}");
    EXPECT_EQ(background(heim), "#3498db");
    EXPECT_EQ(tk->cget(heim, "-foreground"), "white");
    EXPECT_EQ(tooltip(heim), "Heim \"[x]\" {$y} (Homeoffice)");
    EXPECT_EQ(tooltip(licht), "Licht (Krankheit)");
    // A person without a department gets a colour derived from their name.
    EXPECT_EQ(background(name_labels(12).at(0)), core::stable_color_for_key("Ohne"));
    EXPECT_TRUE(name_labels(13).empty());
}

TEST_F(CalendarGridTest, ADepartmentFilterGivesEveryPersonTheirOwnColour) {
    department("Vertrieb", std::string("#1abc9c"));
    absence(person("Anna", std::string("Vertrieb")), "10.03.2025", "10.03.2025");
    absence(person("Bernd", std::string("Vertrieb")), "10.03.2025", "10.03.2025");
    become(person("Erika"));
    app->show_calendar("month", "Büro");
    // Choosing the department raises the selection event, which redraws the grid.
    choose(app->dept_combo, "Vertrieb");
    std::set<std::string> colours;
    for (const auto& label : name_labels(10)) {
        colours.insert(background(label));
        EXPECT_EQ(background(label), core::stable_color_for_key(ui->text(label)));
    }
    // With the filter set, department colours give way to per-name colours, so the two people show
    // two different colours.
    EXPECT_EQ(colours.size(), 2u);
}

TEST_F(CalendarGridTest, WorkshopColoursByTeamThenDepartmentThenName) {
    department("Vertrieb", std::string("#1abc9c"));
    const auto coloured = team("MK-N", "Motor", std::string("#222222"));
    const auto plain = team("MK-N", "Reifen");
    // In the workshop calendar a team colour wins over the department colour.
    absence(person("Tina", std::string("Vertrieb"), std::string("MK-N"), coloured), "10.03.2025",
            "10.03.2025", "Urlaub", "Werkstatt");
    // Reifen has no colour, so Dora falls back to her department.
    absence(person("Dora", std::string("Vertrieb"), std::string("MK-N"), plain), "11.03.2025",
            "11.03.2025", "Urlaub", "Werkstatt");
    // Nils has neither a coloured team nor a department, so his name gives the colour; Olga's
    // absence is in the office calendar and is not shown here.
    absence(person("Nils", db::Null{}, std::string("MK-N"), plain), "12.03.2025", "12.03.2025",
            "Urlaub", "Werkstatt");
    absence(person("Büro-Olga"), "12.03.2025", "12.03.2025");
    become(person("Erika"));
    app->show_calendar("month", "Werkstatt");
    EXPECT_EQ(background(name_labels(10).at(0)), "#222222");
    EXPECT_EQ(background(name_labels(11).at(0)), "#1abc9c");
    EXPECT_EQ(names(12), Texts{"Nils"});
    EXPECT_EQ(background(name_labels(12).at(0)), core::stable_color_for_key("Nils"));
}

TEST_F(CalendarGridTest, StoredDatesThatDoNotReadNeverStopTheGrid) {
    const auto anna = person("Anna");
    // 31 April does not exist, so this whole absence is skipped; otherwise the 4th and 31st would
    // show Anna.
    absence(anna, "01.03.2025", "31.04.2025");
    absence(anna, "irgendwann", "05.03.2025");
    // Ends before it starts and is skipped, which leaves the 19th empty.
    absence(anna, "20.03.2025", "18.03.2025");
    // Single-digit day and month are still read: Anna appears on the 5th and 6th.
    absence(anna, "5.3.2025", "6.3.2025", "Krankheit");
    absence(person("Bea"), "05.03.2025", "05.03.2025");
    become(anna);
    app->show_calendar("month", "Büro");
    EXPECT_EQ(names(4), Texts{});
    EXPECT_EQ(names(5), (Texts{"Anna", "Bea"}));
    EXPECT_EQ(names(6), Texts{"Anna"});
    EXPECT_EQ(names(19), Texts{});
    EXPECT_EQ(names(31), Texts{});
    // Bad rows are dropped silently, without an error dialog.
    EXPECT_TRUE(dialogs.shown.empty());
    app->show_calendar("year", "Büro");
    EXPECT_EQ(background(year_day(3, 5)), core::stable_color_for_key("Anna"));
    EXPECT_EQ(background(year_day(3, 4)), "white");
    // The skipped absence leaves April empty in the year view too.
    EXPECT_EQ(background(year_day(4, 10)), "white");
}

TEST_F(CalendarGridTest, YearGridTilesColoursAndTooltips) {
    department("Vertrieb", std::string("#1abc9c"));
    const auto anna = person("Anna", std::string("Vertrieb"));
    const auto ben = person("Ben");
    absence(anna, "30.12.2024", "02.01.2025");
    absence(anna, "10.03.2025", "10.03.2025");
    absence(ben, "10.03.2025", "10.03.2025", "Homeoffice");
    absence(ben, "11.03.2025", "11.03.2025", "Homeoffice");
    become(ben);
    app->show_calendar("year", "Büro");
    const auto tiles = tk->children(app->grid_container);
    ASSERT_EQ(tiles.size(), 12u);
    // Grid size returns columns then rows: twelve months in four columns and three rows, so April,
    // index 3, ends a row.
    EXPECT_EQ(tk->call_list({"grid", "size", app->grid_container}), (Texts{"4", "3"}));
    const auto april = tk->call_list({"grid", "info", tiles[3]});
    EXPECT_EQ(april.at(3), "3");
    EXPECT_EQ(april.at(5), "0");
    EXPECT_EQ(ui->text(tk->children(tiles[4]).at(0)), "Mai");
    // Each tile holds the month name first and the day labels second; February 2025 has 28.
    EXPECT_EQ(tk->children(tk->children(tiles[1]).at(1)).size(), 28u);

    EXPECT_EQ(background(year_day(1, 1)), "#1abc9c");
    // The absence that starts in December 2024 still colours the first two days of 2025.
    EXPECT_EQ(background(year_day(1, 2)), "#1abc9c");
    EXPECT_EQ(background(year_day(1, 3)), "white");
    EXPECT_EQ(background(year_day(3, 11)), "#3498db");
    EXPECT_EQ(tooltip(year_day(1, 2)), "Anna (Urlaub)");
    const auto both = tooltip(year_day(3, 10));
    // Two people on one day give both lines in any order, and the day takes the colour of whoever
    // comes first.
    EXPECT_TRUE(both == "Anna (Urlaub)\nBen (Homeoffice)" || both == "Ben (Homeoffice)\nAnna (Urlaub)")
        << both;
    EXPECT_EQ(background(year_day(3, 10)), both.starts_with("Anna") ? "#1abc9c" : "#3498db");

    // One year back, the same absence covers the end of December 2024.
    ui->invoke(ui->get("TButton", "◀", app->content_frame));
    EXPECT_EQ(background(year_day(12, 30)), "#1abc9c");
    EXPECT_EQ(background(year_day(12, 31)), "#1abc9c");
    EXPECT_EQ(background(year_day(12, 29)), "white");

    ui->invoke(ui->get("TButton", "▶", app->content_frame));
    // With only home office shown, every day is either white or home-office blue.
    ui->invoke(ui->get("Checkbutton", "Nur Homeoffice anzeigen"));
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= core::days_in_month(2025, m); ++d) {
            const auto colour = background(year_day(m, d));
            EXPECT_TRUE(colour == "white" || colour == "#3498db") << m << "-" << d;
        }
    }
    EXPECT_EQ(background(year_day(3, 10)), "#3498db");
}

TEST_F(CalendarGridTest, EachBuildSendsOneAbsenceStatement) {
    become(person("Erika"));
    app->show_calendar("year", "Büro");
    for (const char* view : {"year", "month"}) {
        app->current_view = view;
        // Counts the statements sent on the raw connection while the view is rebuilt; each view
        // must fetch the absences with one statement.
        StatementCounter counter(app->session().raw_connection());
        app->update_calendar_view();
        EXPECT_EQ(counter.count(), 1) << view;
    }
}

TEST_F(CalendarGridTest, AColourTheToolkitCannotDrawFallsBackToTheName) {
    // A colour the toolkit cannot draw must not stop the grid: the label uses the name colour, and
    // the legend still lists the department.
    department("Kaputt", std::string("nicht-eine-farbe"));
    absence(person("Anna", std::string("Kaputt")), "10.03.2025", "10.03.2025");
    become(person("Erika"));
    app->show_calendar("month", "Büro");
    EXPECT_EQ(background(name_labels(10).at(0)), core::stable_color_for_key("Anna"));
    ui->invoke(ui->get("TButton", "Legende", app->content_frame));
    const auto legend = ui->toplevels().back();
    EXPECT_TRUE(ui->find("TLabel", "Kaputt", legend));
}

Texts legend_texts(UiDriver& ui, const std::string& window) { return ui.texts("TLabel", window); }

// Plain Label widgets are the colour swatches; the headings and names are TLabels, so there is one
// swatch fewer than there are texts.
std::vector<std::string> swatches(UiDriver& ui, tk::Interp& tk, const std::string& window) {
    std::vector<std::string> result;
    for (const auto& label : ui.find_all("Label", window)) result.push_back(tk.cget(label, "-background"));
    return result;
}

TEST_F(CalendarGridTest, LegendShowsReasonsDepartmentsOrTeams) {
    become(person("Erika"));
    // The list view's legend shows absence reasons; three reasons share one colour.
    app->show_legend_window("list", "Alle");
    auto window = ui->toplevels().back();
    EXPECT_EQ(tk->call({"wm", "title", window}), "Legende (Alle)");
    EXPECT_EQ(legend_texts(*ui, window),
              (Texts{"Abwesenheitsgründe", "Urlaub", "keine Angaben", "Privater Termin", "Krankheit",
                     "Homeoffice (🏠)", "Fortbildung", "Dienstreise"}));
    EXPECT_EQ(swatches(*ui, *tk, window),
              (Texts{"#f39c12", "#f39c12", "#f39c12", "#e74c3c", "#3498db", "#9b59b6", "#9b59b6"}));

    // Month and year legends list departments for the office and teams for the workshop, with a
    // placeholder line when there are none.
    app->show_legend_window("month", "Büro");
    window = ui->toplevels().back();
    EXPECT_EQ(legend_texts(*ui, window), (Texts{"Abteilungen (Farben)", "(Keine Abteilungen)"}));
    app->show_legend_window("year", "Werkstatt");
    window = ui->toplevels().back();
    EXPECT_EQ(tk->call({"wm", "title", window}), "Legende (Werkstatt)");
    EXPECT_EQ(legend_texts(*ui, window), (Texts{"Teams/Bereiche (Farben)", "(Keine Teams definiert)"}));

    department("b-Klein", std::string("#000001"));
    department("A-Groß \"[x]\" {$y}", db::Null{});
    department("C", std::string(""));
    team("MK-1", "Motor", std::string("#222222"));
    team("MK-2", "Elektrik");
    app->show_legend_window("year", "Büro");
    window = ui->toplevels().back();
    // Pumping applies the window's geometry before it is read.
    ui->pump();
    EXPECT_EQ(tk->call({"wm", "geometry", window}).substr(0, 8), "300x400+");
    const auto texts = legend_texts(*ui, window);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Abteilungen (Farben)");
    // Ordered as the server compares names; whatever that order, the colours stay with them.
    std::map<std::string, std::string> colour_of;
    const auto colours = swatches(*ui, *tk, window);
    // texts[0] is the heading and has no swatch, hence the shift by one.
    for (std::size_t i = 1; i < texts.size(); ++i) colour_of[texts[i]] = colours[i - 1];
    EXPECT_EQ(colour_of, (std::map<std::string, std::string>{
                             {"A-Groß \"[x]\" {$y}", "#ffffff"}, {"C", "#ffffff"}, {"b-Klein", "#000001"}}));
    app->show_legend_window("month", "Werkstatt");
    window = ui->toplevels().back();
    EXPECT_EQ(legend_texts(*ui, window), (Texts{"Teams/Bereiche (Farben)", "Elektrik", "Motor"}));
    // A team without a colour gets a grey swatch.
    EXPECT_EQ(swatches(*ui, *tk, window), (Texts{"#999", "#222222"}));
}

TEST_F(CalendarGridTest, EveryPressOpensAnotherLegend) {
    become(person("Erika"));
    app->show_calendar("month", "Büro");
    const auto before = ui->toplevels().size();
    ui->invoke(ui->get("TButton", "Legende", app->content_frame));
    ui->invoke(ui->get("TButton", "Legende", app->content_frame));
    // Each press opens another legend instead of reusing the first one.
    EXPECT_EQ(ui->toplevels().size(), before + 2);
    // Legends stay open when the screen changes.
    ui->invoke(ui->get("TButton", "Zurück", app->content_frame));
    EXPECT_EQ(ui->toplevels().size(), before + 2);
}

}  // namespace
}  // namespace merido::test
