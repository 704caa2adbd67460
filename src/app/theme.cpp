/*
 * Defines the ttk styles the screens use on the clam theme, with fixed colours and fonts from
 * font(). The configure and active_background helpers build the ttk::style commands. Widgets then
 * choose a style by its name, such as Danger.TButton.
 */
#include "app/absence_manager.h"

namespace merido {


void AbsenceManager::create_styles() {
    auto& t = root;
    // This must come first, because ttk style settings belong to the theme in use at the time;
    // switching themes afterwards would leave them behind.
    t.call({"ttk::style", "theme", "use", "clam"});
    // Prepends "ttk::style configure" to a style name and its option pairs. For example,
    // {"TFrame", "-background", "white"} becomes ttk::style configure TFrame -background white.
    auto configure = [&t](std::initializer_list<tk::Arg> args) {
        tk::Args all{"ttk::style", "configure"};
        all.insert(all.end(), args.begin(), args.end());
        t.call(all);
    };
    auto active_background = [&t](const char* style, const char* colour) {
        // Replaces the theme's whole background map, so only hover changes the colour.
        t.call({"ttk::style", "map", style, "-background", tk::list_obj({"active", colour})});
    };

    configure({"TFrame", "-background", "white"});
    configure({"TLabel", "-background", "white", "-font", font(10)});
    configure({"TLabelframe", "-background", "white"});
    configure({"TLabelframe.Label", "-background", "white", "-foreground", "#2c3e50", "-font",
               font(11, true)});
    configure({"Header.TLabel", "-background", "white", "-foreground", "#2c3e50", "-font",
               font(28, true)});
    configure({"SubHeader.TLabel", "-background", "white", "-foreground", "#7f8c8d", "-font",
               font(14)});

    configure({"TButton", "-font", font(10, true), "-background", "#3498db", "-foreground", "white",
               "-borderwidth", 0, "-relief", "flat", "-padding", px(6)});
    active_background("TButton", "#2980b9");
    configure({"LightBlue.TButton", "-font", font(10, true), "-background", "#5dade2",
               "-foreground", "white", "-borderwidth", 0, "-relief", "flat", "-padding", px(6)});
    active_background("LightBlue.TButton", "#3498db");
    // Big.TButton sets no foreground and no hover map, so both come from TButton through the
    // dotted style name.
    configure(
        {"Big.TButton", "-font", font(14, true), "-background", "#3498db", "-padding", px(15)});
    configure({"Dashboard.TButton", "-font", font(12, true), "-background", "#3498db", "-padding",
               px(20, 15), "-anchor", "center"});
    active_background("Dashboard.TButton", "#2980b9");
    configure({"Danger.TButton", "-font", font(10, true), "-background", "#e74c3c",
               "-foreground", "white"});
    active_background("Danger.TButton", "#c0392b");
    configure({"Secondary.TButton", "-font", font(10), "-background", "#95a5a6", "-foreground",
               "white"});
    active_background("Secondary.TButton", "#7f8c8d");
    // A ttk button's width counts average characters of its font, so 3 leaves room for a short
    // symbol.
    configure({"Small.TButton", "-font", font(8), "-width", 3});

    configure({"Calendar.TFrame", "-background", "white", "-relief", "flat"});
    configure({"DarkHeader.TFrame", "-background", "#2c3e50"});
    configure({"DarkHeader.TLabel", "-background", "#2c3e50", "-foreground", "white", "-font",
               font(12, true)});
    configure({"Treeview", "-background", "white", "-fieldbackground", "white", "-rowheight",
               px(30), "-font", font(10)});
    configure({"Treeview.Heading", "-background", "#ecf0f1", "-foreground", "#2c3e50", "-font",
               font(10, true)});
    configure({"CalNav.TButton", "-font", font(12, true), "-background", "#ecf0f1",
               "-foreground", "#2c3e50", "-borderwidth", 0});
    active_background("CalNav.TButton", "#bdc3c7");
    configure({"Highlight.TButton", "-font", font(12, true), "-background", "#3498db",
               "-foreground", "white", "-borderwidth", 0});
    active_background("Highlight.TButton", "#2980b9");

    // The theme draws check boxes, radio buttons and arrows at fixed pixel sizes (10 and 14);
    // they grow with the display like the rest.
    for (const char* style : {"TCheckbutton", "TRadiobutton"})
        configure({style, "-indicatorsize", px(10)});
    for (const char* style : {"TScrollbar", "TCombobox"}) configure({style, "-arrowsize", px(14)});
}

}  // namespace merido
