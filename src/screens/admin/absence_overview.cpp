/*
 * An administrator's list window of every absence in the company, with per-row delete and edit
 * actions and an edit dialog. AbsenceOverviewWindow and AbsenceEditDialog are created only through
 * open and owned by shared_ptr, so build can call shared_from_this; their Tk callbacks hold those
 * shared pointers. Fetched rows are sorted newest first in code rather than in SQL. Deleting, and
 * saving an edit successfully, reload the list. Both changing statements are limited to users of
 * the app's company_key.
 */
#include "screens/admin/absence_overview.h"

#include <stdexcept>

#include "app/absence_manager.h"
#include "core/absence_order.h"
#include "core/dates.h"
#include "core/screen_statements.h"
#include "core/vocabulary.h"

namespace merido {

void AbsenceManager::show_admin_absence_overview() { admin::AbsenceOverviewWindow::open(*this); }

namespace admin {
namespace {

// Column positions in each fetched row and in each ListRow: id, user, start, end, reason,
// calendar; the id is the hidden_id column of the list.
enum RowField { kId = 0, kUser, kStart, kEnd, kReason, kCalendar };

// Throws invalid_argument for text parse_date rejects, which save_edit reports as a format error.
std::chrono::year_month_day read_date(const std::string& text) {
    const auto date = core::parse_date(text);
    if (!date) throw std::invalid_argument("'" + text + "' ist kein Datum der Form TT.MM.JJJJ.");
    return *date;
}

}  // namespace

std::shared_ptr<AbsenceOverviewWindow> AbsenceOverviewWindow::open(AbsenceManager& app) {
    // build calls shared_from_this, which works only once a shared_ptr owns the object, so it runs
    // after construction rather than in the constructor.
    std::shared_ptr<AbsenceOverviewWindow> window(new AbsenceOverviewWindow(app));
    window->build();
    return window;
}

void AbsenceOverviewWindow::build() {
    list_.emplace(app_, ListWindowSpec{
                            .title = "Admin - Abwesenheitsübersicht",
                            .width = 1000,
                            .height = 600,
                            .background = "white",
                            .hidden_id = "id",
                            .columns = {{"u", "User", 150},
                                        {"s", "Start", 100},
                                        {"e", "Ende", 100},
                                        {"r", "Grund", 150},
                                        {"c", "Kalender", 100}},
                        });
    // The row and close callbacks hold self, a shared pointer, rather than a raw this.
    auto self = shared_from_this();
    list_->add_row_button("Löschen", "Danger.TButton",
                          [self](const ListRow& row) { self->delete_entry(row); });
    list_->add_row_button("Bearbeiten", "TButton",
                          [self](const ListRow& row) { self->edit_entry(row); });
    list_->add_button(
        "Schließen", "Secondary.TButton",
        [self] { self->app_.root.destroy(self->list_->window()); }, "right");
    load_data();
}

void AbsenceOverviewWindow::load_data() {
    // The list window may already be closed while an edit dialog is still open; reloading then
    // does nothing.
    if (!list_->alive()) return;
    // Ordered here rather than by the server's to_date: one stored start it cannot read would
    // fail the whole statement and leave the list empty, hiding the very entry to correct.
    app_.db_execute(core::COMPANY_ABSENCES_STATEMENT, {app_.company_key});
    const auto rows = app_.fetchall();
    std::vector<std::string> starts;
    for (const auto& row : rows) starts.push_back(row.text(kStart));
    std::vector<ListRow> listed;
    // newest_first_order returns indexes into rows; each row's cells are copied as text in column
    // order, so ListRow positions match RowField.
    for (const auto index : core::newest_first_order(starts)) {
        ListRow values;
        for (std::size_t i = 0; i < rows[index].size(); ++i) values.push_back(rows[index].text(i));
        listed.push_back(std::move(values));
    }
    list_->fill(listed);
}

void AbsenceOverviewWindow::delete_entry(const ListRow& row) {
    // Answering no leaves the entry in place.
    if (!app_.dialogs().ask_yes_no("Löschen", "Eintrag von " + row.at(kUser) + " löschen?"))
        return;
    // The company condition means an id belonging to another company's user deletes nothing.
    app_.db_execute(
        "DELETE FROM absences WHERE id = $1 "
        "AND user_id IN (SELECT id FROM users WHERE company_key = $2)",
        {row.at(kId), app_.company_key});
    load_data();
}

void AbsenceOverviewWindow::edit_entry(const ListRow& row) {
    // The dialog keeps a shared pointer to this window so it can reload the list after saving.
    AbsenceEditDialog::open(app_, shared_from_this(), row);
}

std::shared_ptr<AbsenceEditDialog> AbsenceEditDialog::open(
    AbsenceManager& app, std::shared_ptr<AbsenceOverviewWindow> owner, const ListRow& row) {
    std::shared_ptr<AbsenceEditDialog> dialog(new AbsenceEditDialog(app, std::move(owner), row));
    dialog->build();
    return dialog;
}

void AbsenceEditDialog::build() {
    auto& tk = app_.root;
    // The toplevel is a child of the list window and is centred at 500 by 400.
    window_ = tk.create("toplevel", owner_->list().window(), {"-background", "white"});
    tk.call({"wm", "title", window_, "Bearbeiten"});
    app_.center_window(window_, 500, 400);
    const auto frame = tk.create("ttk::frame", window_, {"-padding", app_.px(20)});
    tk.pack(frame, {"-fill", "both", "-expand", 1});
    const auto heading = tk.create(
        "ttk::label", frame, {"-text", "Bearbeite: " + row_.at(kUser), "-font", app_.font(14, true)});
    tk.pack(heading, {"-pady", app_.px(10)});

    const auto form = tk.create("ttk::frame", frame);
    tk.pack(form);
    int grid_row = 0;
    auto add_row = [&](const char* text, const std::string& field) {
        const auto label = tk.create("ttk::label", form, {"-text", text});
        tk.grid(label, {"-row", grid_row, "-column", 0, "-sticky", "w", "-pady", app_.px(5)});
        tk.grid(field, {"-row", grid_row, "-column", 1, "-pady", app_.px(5)});
        ++grid_row;
    };
    start_entry_ = tk.create("ttk::entry", form);
    // Each field starts with the row's current value; the comboboxes are not readonly, so any text
    // can be typed into them.
    tk.call({start_entry_, "insert", 0, row_.at(kStart)});
    add_row("Start:", start_entry_);
    end_entry_ = tk.create("ttk::entry", form);
    tk.call({end_entry_, "insert", 0, row_.at(kEnd)});
    add_row("Ende:", end_entry_);
    reason_box_ = tk.create("ttk::combobox", form, {"-values", tk::list_obj(app_.REASONS)});
    tk.call({reason_box_, "set", row_.at(kReason)});
    add_row("Grund:", reason_box_);
    calendar_box_ = tk.create("ttk::combobox", form,
                              {"-values", tk::list_obj({std::string(core::CALENDAR_OFFICE),
                                                        std::string(core::CALENDAR_WORKSHOP)})});
    tk.call({calendar_box_, "set", row_.at(kCalendar)});
    add_row("Kalender:", calendar_box_);

    const auto save =
        tk.create("ttk::button", frame, {"-text", "Speichern", "-style", "Big.TButton"});
    // The save callback holds the dialog by shared_ptr.
    tk.configure(save, {"-command", tk.command(save, [self = shared_from_this()] {
                            self->save_edit();
                        })});
    tk.pack(save, {"-pady", app_.px(20)});
}

void AbsenceEditDialog::save_edit() {
    auto& tk = app_.root;
    const std::string start = tk.call({start_entry_, "get"});
    const std::string end = tk.call({end_entry_, "get"});
    try {
        // An entry ending before it starts would cover no day and show in no calendar.
        if (read_date(end) < read_date(start))
            throw std::invalid_argument("Das Enddatum liegt vor dem Startdatum.");
        // Only the dates are validated; reason and calendar are saved as typed.
        app_.db_execute(
            "UPDATE absences SET start_date = $1, end_date = $2, reason = $3, calendar = $4 "
            "WHERE id = $5 AND user_id IN (SELECT id FROM users WHERE company_key = $6)",
            {start, end, tk.call({reason_box_, "get"}), tk.call({calendar_box_, "get"}),
             row_.at(kId), app_.company_key});
    } catch (const std::invalid_argument& e) {
        // Format errors and database errors both show this same message.
        app_.dialogs().show_error(
            "Fehler", std::string("Ungültiges Format (TT.MM.JJJJ) oder Datenbankfehler:\n") + e.what());
        return;
    } catch (const db::DbError& e) {
        app_.dialogs().show_error(
            "Fehler", std::string("Ungültiges Format (TT.MM.JJJJ) oder Datenbankfehler:\n") + e.what());
        return;
    }
    // The owner's list is reloaded before the dialog closes; on any error above, the dialog stays
    // open with its input.
    owner_->load_data();
    tk.destroy(window_);
}

}  // namespace admin
}  // namespace merido
