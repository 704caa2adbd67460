// The own absence entry screen: form, range picker, and the list of the user's absences.
#include <stdexcept>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/pg_array.h"
#include "core/table_sort.h"
#include "core/vocabulary.h"

namespace merido {
namespace {

constexpr const char* kPanelBackground = "#f9f9f9";

struct TreeColumn {
    const char* id;
    const char* heading;
    int width;
    const char* anchor;
};

constexpr TreeColumn kColumns[] = {
    {"start", "Von", 120, "center"},
    {"end", "Bis", 120, "center"},
    {"reason", "Grund", 200, "w"},
    {"cal", "Kalender", 100, "center"},
};

std::chrono::year_month_day read_date(const std::string& text) {
    const auto date = core::parse_date(text);
    if (!date) throw std::invalid_argument("'" + text + "' ist kein Datum der Form TT.MM.JJJJ");
    return *date;
}

}  // namespace

void AbsenceManager::show_absence_form() {
    clear_content();
    reset_interactive_picker();
    if (cal_var.empty()) cal_var = root.variable(".");
    root.set_var(cal_var, core::CALENDAR_OFFICE);

    const auto main = root.create("ttk::frame", content_frame, {"-padding", 20});
    root.pack(main, {"-fill", "both", "-expand", 1});

    const auto header = root.create("ttk::frame", main);
    root.pack(header, {"-fill", "x", "-pady", "0 20"});
    _add_header_logo(header);
    const auto title = root.create("ttk::label", header,
                                   {"-text", "Abwesenheit erfassen", "-font", font(20, true)});
    root.pack(title, {"-side", "left", "-padx", 10});
    const auto back =
        root.create("ttk::button", header, {"-text", "Zurück", "-style", "Secondary.TButton"});
    root.configure(back,
                   {"-command", root.command(back, [this] { show_landing_page_for_role(); })});
    root.pack(back, {"-side", "right"});

    const auto series = root.create(
        "ttk::button", main,
        {"-text", "📅 Homeoffice-Serie / Mehrfachauswahl", "-style", "LightBlue.TButton"});
    root.configure(series,
                   {"-command", root.command(series, [this] { open_homeoffice_series_dialog(); })});
    root.pack(series, {"-anchor", "w", "-padx", 5, "-pady", "0 20"});

    const auto body = root.create("ttk::frame", main);
    root.pack(body, {"-fill", "both", "-expand", 1});
    const auto left =
        root.create("frame", body,
                    {"-background", kPanelBackground, "-padx", 20, "-pady", 20, "-relief", "flat"});
    root.pack(left, {"-side", "left", "-fill", "y", "-padx", "0 20", "-ipadx", 10});
    auto label = [&](const std::string& text, tk::Obj label_font, const char* pady) {
        const auto l = root.create("ttk::label", left,
                                   {"-text", text, "-background", kPanelBackground, "-font",
                                    std::move(label_font), "-anchor", "w"});
        root.pack(l, {"-anchor", "w", "-pady", pady});
    };
    label("Details", font(14, true), "0 20");
    label("Startdatum:", font(10), "0");
    s_e = root.create("ttk::entry", left, {"-width", 28, "-font", font(11)});
    root.pack(s_e, {"-anchor", "w", "-pady", "0 15", "-ipady", 3});
    label("Enddatum:", font(10), "0");
    e_e = root.create("ttk::entry", left, {"-width", 28, "-font", font(11)});
    root.pack(e_e, {"-anchor", "w", "-pady", "0 15", "-ipady", 3});
    label("Grund:", font(10), "0");
    r_c = root.create("ttk::combobox", left,
                      {"-values", tk::list_obj(REASONS), "-state", "readonly", "-width", 26,
                       "-font", font(11)});
    root.call({r_c, "current", 0});
    root.pack(r_c, {"-anchor", "w", "-pady", "0 15", "-ipady", 3});
    const std::string role = current_user ? current_user->role : std::string();
    if (role == core::ROLE_MANAGER || role == core::ROLE_ADMIN) {
        label("Ziel-Kalender:", font(10), "0");
        const auto calendar =
            root.create("ttk::combobox", left,
                        {"-textvariable", cal_var, "-values",
                         tk::list_obj({std::string(core::CALENDAR_OFFICE),
                                             std::string(core::CALENDAR_WORKSHOP)}),
                         "-state", "readonly", "-width", 26, "-font", font(11)});
        root.pack(calendar, {"-anchor", "w", "-pady", "0 15", "-ipady", 3});
    }
    const auto save = root.create("ttk::button", left,
                                  {"-text", "Speichern", "-style", "Big.TButton", "-width", 20});
    root.configure(save, {"-command", root.command(save, [this] { save_absence(); })});
    root.pack(save, {"-pady", 30});

    const auto right =
        root.create("ttk::labelframe", body, {"-text", "Zeitraum grafisch wählen", "-padding", 20});
    root.pack(right, {"-side", "left", "-fill", "both", "-expand", 1});
    build_interactive_picker(right);

    const auto list_frame = root.create("ttk::labelframe", main,
                                        {"-text", "Meine geplanten Abwesenheiten", "-padding", 15});
    root.pack(list_frame, {"-fill", "x", "-pady", "30 0"});
    my_abs_tree =
        root.create("ttk::treeview", list_frame,
                    {"-columns", tk::list_obj({"id", "start", "end", "reason", "cal"}),
                     "-show", "headings", "-height", 6, "-selectmode", "extended"});
    root.call({my_abs_tree, "column", "id", "-width", 0, "-stretch", 0});
    // A zero-width column still leaves a pixel of its text at the row's left edge; left out of
    // the displayed columns it is truly invisible while every row keeps its id.
    root.configure(my_abs_tree,
                   {"-displaycolumns", tk::list_obj({"start", "end", "reason", "cal"})});
    for (const auto& column : kColumns) {
        root.call({my_abs_tree, "heading", column.id, "-text", column.heading});
        root.call(
            {my_abs_tree, "column", column.id, "-width", column.width, "-anchor", column.anchor});
    }
    make_columns_sortable(my_abs_tree, {"start", "end", "reason", "cal"});
    root.pack(my_abs_tree, {"-side", "left", "-fill", "both", "-expand", 1});
    const auto scroll = root.create("ttk::scrollbar", list_frame, {"-orient", "vertical"});
    root.configure(scroll, {"-command", tk::list_obj({my_abs_tree, "yview"})});
    root.configure(my_abs_tree, {"-yscrollcommand", tk::list_obj({scroll, "set"})});
    root.pack(scroll, {"-side", "left", "-fill", "y"});
    const auto remove = root.create("ttk::button", list_frame,
                                    {"-text", "Markierte löschen", "-style", "Danger.TButton"});
    root.configure(remove, {"-command", root.command(remove, [this] { delete_my_absence(); })});
    root.pack(remove, {"-side", "right", "-anchor", "n", "-padx", 10});

    load_my_absences();
}

void AbsenceManager::save_absence() {
    if (!current_user) return;
    const std::string start_text = root.call({s_e, "get"});
    const std::string end_text = root.call({e_e, "get"});
    try {
        const auto start = read_date(start_text);
        const auto end = read_date(end_text);
        if (start > end) {
            dialogs().show_error("Fehler", "Startdatum muss vor oder am Enddatum liegen.");
            return;
        }
        std::string calendar = root.get_var(cal_var);
        db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {current_user->id, start_text, end_text, root.call({r_c, "get"}), calendar,
             company_key});
        dialogs().show_info("Erfolg", "Abwesenheit eingetragen");
        load_my_absences();
        root.call({s_e, "delete", 0, "end"});
        root.call({e_e, "delete", 0, "end"});
        interactive_start_date.reset();
        interactive_end_date.reset();
        render_interactive_calendar();
    } catch (const db::StatementNotRun&) {
        // The user was told; the fields keep the input and the list shows what is stored.
        if (!my_abs_tree.empty() && root.exists(my_abs_tree)) load_my_absences();
    } catch (const std::exception& e) {
        rollback();
        dialogs().show_error("Fehler",
                             std::string("Ungültige Eingabe oder DB-Fehler: ") + e.what());
    }
}

void AbsenceManager::load_my_absences() {
    root.call({my_abs_tree, "delete", root.call_obj({my_abs_tree, "children", ""})});
    if (!current_user) return;
    // The id breaks ties between equal start dates so that the order is the same every time.
    db_execute(
        "SELECT id, start_date, end_date, reason, calendar FROM absences WHERE user_id = $1 "
        "ORDER BY to_date(start_date, 'DD.MM.YYYY') DESC, id DESC",
        {current_user->id});
    const auto rows = fetchall();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        root.call({my_abs_tree, "insert", "", "end", "-id", core::load_order_row_id(i), "-values",
                   tk::list_obj(
                       {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)})});
    }
}

void AbsenceManager::delete_my_absence() {
    const auto selected = root.call_list({my_abs_tree, "selection"});
    if (selected.empty() || !current_user) return;
    if (!dialogs().ask_yes_no("Löschen",
                              std::to_string(selected.size()) + " Einträge wirklich löschen?"))
        return;
    std::vector<std::string> ids;
    ids.reserve(selected.size());
    for (const auto& item : selected) ids.push_back(root.call({my_abs_tree, "set", item, "id"}));
    // One statement: either every selected entry goes or none does.
    db_execute("DELETE FROM absences WHERE id = ANY($1::integer[]) AND user_id = $2",
               {core::pg_text_array(ids), current_user->id});
    load_my_absences();
}

}  // namespace merido
