/*
 * Builds the widgets of the absence entry screen. The left panel holds the date entries, the
 * reason box, an optional calendar chooser and the save button. Their widget paths go into the
 * app's s_e, e_e and r_c fields, which save_absence later reads. The calendar chooser writes
 * straight into app.cal_var, so that variable must exist before the panel is built. The absences
 * table keeps each row's database id in a hidden column that deletion reads back.
 */
#include "screens/absences/entry_details.h"

#include "app/absence_manager.h"
#include "core/vocabulary.h"

namespace merido::absences {
namespace {

// The same background is given to the frame and to every label so the labels blend into the panel.
constexpr const char* kPanelBackground = "#f9f9f9";

struct TreeColumn {
    const char* id;
    const char* heading;
    int width;
    const char* anchor;
};

// Widths are unscaled pixels that app.px scales. The id column is absent here because it gets no
// heading or width.
constexpr TreeColumn kColumns[] = {
    {"start", "Von", 120, "center"},
    {"end", "Bis", 120, "center"},
    {"reason", "Grund", 200, "w"},
    {"cal", "Kalender", 100, "center"},
};

}  // namespace

void build_entry_details(AbsenceManager& app, const std::string& parent, bool with_calendar,
                         std::function<void()> on_save) {
    auto& root = app.root;
    const auto left = root.create("frame", parent,
                                  {"-background", kPanelBackground, "-padx", app.px(20), "-pady",
                                   app.px(20), "-relief", "flat"});
    // The pair 0, 20 puts space only on the panel's right, between it and the picker.
    root.pack(left, {"-side", "left", "-fill", "y", "-padx", app.px(0, 20), "-ipadx", app.px(10)});
    // Space above and below the label, in unscaled pixels.
    auto label = [&](const std::string& text, tk::Obj label_font, int above, int below) {
        const auto l = root.create("ttk::label", left,
                                   {"-text", text, "-background", kPanelBackground, "-font",
                                    std::move(label_font), "-anchor", "w"});
        root.pack(l, {"-anchor", "w", "-pady", app.px(above, below)});
    };
    label("Details", app.font(14, true), 0, 20);
    label("Startdatum:", app.font(10), 0, 0);
    app.s_e = root.create("ttk::entry", left, {"-width", 28, "-font", app.font(11)});
    root.pack(app.s_e, {"-anchor", "w", "-pady", app.px(0, 15), "-ipady", app.px(3)});
    label("Enddatum:", app.font(10), 0, 0);
    app.e_e = root.create("ttk::entry", left, {"-width", 28, "-font", app.font(11)});
    root.pack(app.e_e, {"-anchor", "w", "-pady", app.px(0, 15), "-ipady", app.px(3)});
    label("Grund:", app.font(10), 0, 0);
    app.r_c = root.create("ttk::combobox", left,
                          {"-values", tk::list_obj(app.REASONS), "-state", "readonly", "-width",
                           26, "-font", app.font(11)});
    // Preselecting the first reason means the readonly box never gives an empty reason.
    root.call({app.r_c, "current", 0});
    root.pack(app.r_c, {"-anchor", "w", "-pady", app.px(0, 15), "-ipady", app.px(3)});
    // When the chooser is left out, cal_var keeps the value the form set.
    if (with_calendar) {
        label("Ziel-Kalender:", app.font(10), 0, 0);
        const auto calendar =
            root.create("ttk::combobox", left,
                        {"-textvariable", app.cal_var, "-values",
                         tk::list_obj({std::string(core::CALENDAR_OFFICE),
                                       std::string(core::CALENDAR_WORKSHOP)}),
                         "-state", "readonly", "-width", 26, "-font", app.font(11)});
        root.pack(calendar, {"-anchor", "w", "-pady", app.px(0, 15), "-ipady", app.px(3)});
    }
    const auto save = root.create("ttk::button", left,
                                  {"-text", "Speichern", "-style", "Big.TButton", "-width", 20});
    // The callback is moved into the Tk command, so the button owns it for the lifetime of the
    // widget.
    root.configure(save, {"-command", root.command(save, std::move(on_save))});
    root.pack(save, {"-pady", app.px(30)});
}

std::string create_absence_table(AbsenceManager& app, const std::string& parent) {
    auto& root = app.root;
    // Extended selection lets several rows be marked for one delete. Showing headings only hides
    // the tree column.
    const auto tree =
        root.create("ttk::treeview", parent,
                    {"-columns", tk::list_obj({"id", "start", "end", "reason", "cal"}), "-show",
                     "headings", "-height", 6, "-selectmode", "extended"});
    root.call({tree, "column", "id", "-width", 0, "-stretch", 0});
    // A zero-width column still leaves a pixel of its text at the row's left edge; left out of
    // the displayed columns it is truly invisible while every row keeps its id.
    root.configure(tree, {"-displaycolumns", tk::list_obj({"start", "end", "reason", "cal"})});
    // Headings and scaled widths are set only for the displayed columns.
    for (const auto& column : kColumns) {
        root.call({tree, "heading", column.id, "-text", column.heading});
        root.call(
            {tree, "column", column.id, "-width", app.px(column.width), "-anchor", column.anchor});
    }
    // The path is returned so the caller can pack the table, fill it and link the scrollbar.
    return tree;
}

}  // namespace merido::absences
