#include "tk/dialogs.h"

#include "tk/interp.h"

namespace merido::tk {

TkDialogs::TkDialogs(Interp& interp) : interp_(interp) {
    // The program speaks German whatever the session's locale; Tk loaded its catalogue for the
    // locale it found at start, so load it again into Tk's namespace for "de".
    interp_.call({"::msgcat::mclocale", "de"});
    const std::string library = interp_.call({"set", "::tk_library"});
    const std::string msgs = interp_.call({"file", "join", library, "msgs"});
    interp_.call({"namespace", "eval", "::tk", list_obj({"::msgcat::mcload", msgs})});
}

std::string TkDialogs::message_box(const char* icon, const char* type, const std::string& title,
                                   const std::string& text) {
    // The main window maps at idle time; a box shown before that (a failed start-up
    // connection) would otherwise end up underneath it wherever no window manager raises it.
    interp_.call({"update", "idletasks"});
    return interp_.call({"tk_messageBox", "-parent", ".", "-icon", icon, "-type", type, "-title",
                         title, "-message", text});
}

void TkDialogs::show_error(const std::string& title, const std::string& text) {
    message_box("error", "ok", title, text);
}

void TkDialogs::show_info(const std::string& title, const std::string& text) {
    message_box("info", "ok", title, text);
}

void TkDialogs::show_warning(const std::string& title, const std::string& text) {
    message_box("warning", "ok", title, text);
}

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& text) {
    return message_box("question", "yesno", title, text) == "yes";
}

std::optional<std::string> TkDialogs::ask_string(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::string& initial) {
    // Tk has no text prompt of its own: a small transient window waited for with tkwait.
    std::string top = interp_.create("toplevel", ".", {"-padx", 12, "-pady", 12});
    interp_.call({"wm", "title", top, title});
    interp_.call({"wm", "transient", top, "."});
    interp_.call({"wm", "resizable", top, 0, 0});
    std::string value = interp_.variable(top, initial);
    std::optional<std::string> result;
    auto label = interp_.create("ttk::label", top, {"-text", prompt});
    interp_.pack(label, {"-anchor", "w", "-pady", Arg("0 6")});
    auto entry = interp_.create("ttk::entry", top, {"-textvariable", value, "-width", 40});
    interp_.pack(entry, {"-fill", "x"});
    auto buttons = interp_.create("ttk::frame", top);
    interp_.pack(buttons, {"-fill", "x", "-pady", Arg("10 0")});
    auto accept = [this, top, value, &result] {
        result = interp_.get_var(value);
        interp_.destroy(top);
    };
    auto cancel = [this, top] { interp_.destroy(top); };
    auto ok = interp_.create("ttk::button", buttons,
                             {"-text", "OK", "-command", interp_.command(top, accept)});
    auto abort = interp_.create("ttk::button", buttons,
                                {"-text", "Abbrechen", "-command", interp_.command(top, cancel)});
    interp_.pack(abort, {"-side", "right"});
    interp_.pack(ok, {"-side", "right", "-padx", 6});
    interp_.bind(entry, "<Return>", [accept](const CallbackArgs&) { accept(); });
    interp_.bind(top, "<Escape>", [cancel](const CallbackArgs&) { cancel(); });
    interp_.call({"focus", entry});
    interp_.call({"tkwait", "window", top});
    return result;
}

std::optional<std::string> TkDialogs::choose_color(const std::string& initial,
                                                   const std::string& title) {
    Args args{"tk_chooseColor", "-parent", ".", "-title", title};
    if (!initial.empty()) {
        args.emplace_back("-initialcolor");
        args.emplace_back(initial);
    }
    std::string chosen = interp_.call(args);
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

}  // namespace merido::tk
