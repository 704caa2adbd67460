// The own absence entry screen: form, range picker, and the list of the user's absences.
#include <stdexcept>

#include "app/absence_manager.h"
#include "core/dates.h"
#include "core/outside_text.h"
#include "core/pg_array.h"
#include "core/screen_statements.h"
#include "core/table_sort.h"
#include "core/vocabulary.h"
#include "screens/absences/entry_details.h"

namespace merido {
namespace {

// The bad text is shortened before it goes into the message. The resulting invalid_argument
// reaches save_absence's general handler.
std::chrono::year_month_day read_date(const std::string& text) {
    const auto date = core::parse_date(text);
    if (!date) {
        throw std::invalid_argument("'" + core::shorten_for_message(text) +
                                    "' ist kein Datum der Form TT.MM.JJJJ");
    }
    return *date;
}

}  // namespace

void AbsenceManager::show_absence_form() {
    clear_content();
    // The picker's selection is cleared, and the calendar variable is created once and then reset
    // to the office calendar each time the form opens. It must exist before build_entry_details
    // binds the calendar chooser to it.
    reset_interactive_picker();
    if (cal_var.empty()) cal_var = root.variable(".");
    root.set_var(cal_var, core::CALENDAR_OFFICE);

    const auto main = root.create("ttk::frame", content_frame, {"-padding", px(20)});
    root.pack(main, {"-fill", "both", "-expand", 1});

    const auto header = root.create("ttk::frame", main);
    root.pack(header, {"-fill", "x", "-pady", px(0, 20)});
    _add_header_logo(header);
    const auto title = root.create("ttk::label", header,
                                   {"-text", "Abwesenheit erfassen", "-font", font(20, true)});
    root.pack(title, {"-side", "left", "-padx", px(10)});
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
    root.pack(series, {"-anchor", "w", "-padx", px(5), "-pady", px(0, 20)});

    const auto body = root.create("ttk::frame", main);
    root.pack(body, {"-fill", "both", "-expand", 1});
    // With no user the role is empty, so only managers and admins get the calendar chooser.
    // Everyone else saves into whatever cal_var holds, which is the office calendar.
    const std::string role = current_user ? current_user->role : std::string();
    absences::build_entry_details(*this, body,
                                  role == core::ROLE_MANAGER || role == core::ROLE_ADMIN,
                                  [this] { save_absence(); });

    const auto right = root.create("ttk::labelframe", body,
                                   {"-text", "Zeitraum grafisch wählen", "-padding", px(20)});
    root.pack(right, {"-side", "left", "-fill", "both", "-expand", 1});
    build_interactive_picker(right);

    const auto list_frame = root.create(
        "ttk::labelframe", main, {"-text", "Meine geplanten Abwesenheiten", "-padding", px(15)});
    root.pack(list_frame, {"-fill", "x", "-pady", px(30, 0)});
    my_abs_tree = absences::create_absence_table(*this, list_frame);
    // Only the four visible columns are made sortable; the hidden id column is not.
    make_columns_sortable(my_abs_tree, {"start", "end", "reason", "cal"});
    root.pack(my_abs_tree, {"-side", "left", "-fill", "both", "-expand", 1});
    const auto scroll = root.create("ttk::scrollbar", list_frame, {"-orient", "vertical"});
    // The scrollbar and the table point at each other so that dragging and scrolling stay in step.
    root.configure(scroll, {"-command", tk::list_obj({my_abs_tree, "yview"})});
    root.configure(my_abs_tree, {"-yscrollcommand", tk::list_obj({scroll, "set"})});
    root.pack(scroll, {"-side", "left", "-fill", "y"});
    const auto remove = root.create("ttk::button", list_frame,
                                    {"-text", "Markierte löschen", "-style", "Danger.TButton"});
    root.configure(remove, {"-command", root.command(remove, [this] { delete_my_absence(); })});
    root.pack(remove, {"-side", "right", "-anchor", "n", "-padx", px(10)});

    load_my_absences();
}

void AbsenceManager::save_absence() {
    // Without a logged-in user the save button does nothing.
    if (!current_user) return;
    const std::string start_text = root.call({s_e, "get"});
    const std::string end_text = root.call({e_e, "get"});
    try {
        const auto start = read_date(start_text);
        const auto end = read_date(end_text);
        // Equal dates pass, so a single-day absence is allowed.
        if (start > end) {
            dialogs().show_error("Fehler", "Startdatum muss vor oder am Enddatum liegen.");
            return;
        }
        std::string calendar = root.get_var(cal_var);
        // The entered text, already checked by read_date, is bound for both date parameters,
        // together with the reason shown in the combobox.
        db_execute(
            "INSERT INTO absences (user_id, start_date, end_date, reason, calendar, company_key) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {current_user->id, start_text, end_text, root.call({r_c, "get"}), calendar,
             company_key});
        // On success the list is reloaded, the date fields are emptied and the picker's range is
        // cleared and redrawn, ready for the next entry.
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
        // This handler covers bad dates from read_date as well as database errors other than
        // StatementNotRun, and it shows their text to the user.
        dialogs().show_error("Fehler",
                             std::string("Ungültige Eingabe oder DB-Fehler: ") + e.what());
    }
}

void AbsenceManager::load_my_absences() {
    // Old rows are removed before the user check, so the table ends up empty when nobody is logged
    // in.
    root.call({my_abs_tree, "delete", root.call_obj({my_abs_tree, "children", ""})});
    if (!current_user) return;
    db_execute(core::USER_ABSENCES_STATEMENT, {current_user->id});
    const auto rows = fetchall();
    // Row item ids come from load order only. The database id travels in the hidden id column,
    // taken from the first cell of each row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // The five cells fill the columns id, start, end, reason and cal in that order.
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
    // The id is read from each selected row's hidden id column, not from its item id.
    for (const auto& item : selected) ids.push_back(root.call({my_abs_tree, "set", item, "id"}));
    // One statement: either every selected entry goes or none does.
    db_execute("DELETE FROM absences WHERE id = ANY($1::integer[]) AND user_id = $2",
               {core::pg_text_array(ids), current_user->id});
    // Reloading shows what is actually stored afterwards.
    load_my_absences();
}

}  // namespace merido
