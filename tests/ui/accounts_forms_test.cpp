// The sign-in, registration and forced-change forms: their widgets in order, with the texts,
// styles, widths and hidden entries each one must have.
#include <gtest/gtest.h>

#include <functional>

#include "accounts_fixture.h"

namespace merido::test {
namespace {

using FormsTest = AccountsTest;

// Labels, buttons, entries and lists below `root` in creation order, one line each.
std::vector<std::string> describe(UiDriver& ui, tk::Interp& tk, const std::string& root) {
    std::vector<std::string> lines;
    for (const auto& w : ui.widgets(root)) {
        const std::string cls = ui.widget_class(w);
        std::string line = cls;
        // `line += ' '` first: g++ 12 at -O3 misreports `" " + std::string` (-Wrestrict).
        if (cls == "TLabel" || cls == "TButton") (line += ' ') += ui.text(w);
        if (cls == "TButton" && !tk.cget(w, "-style").empty()) (line += ' ') += tk.cget(w, "-style");
        if (cls == "TButton" || cls == "TEntry" || cls == "TCombobox") {
            const std::string width = tk.cget(w, "-width");
            if (!width.empty()) line += " w" + width;
        }
        if (cls == "TEntry" && !tk.cget(w, "-show").empty()) line += " show" + tk.cget(w, "-show");
        if (cls == "TLabel" || cls == "TButton" || cls == "TEntry" || cls == "TCombobox")
            lines.push_back(line);
    }
    return lines;
}

TEST_F(FormsTest, EachFormHasItsWidgetsInOrder) {
    TempDir no_resources;  // no brand logo: the sign-in screen then shows no image label
    env.resource_dir = no_resources.path();
    start_app();
    const struct {
        const char* name;
        std::function<void()> show;
        std::vector<std::string> expected;
    } cases[] = {
        {"sign-in",
         [&] { app->show_login(); },
         {"TLabel Willkommen zurück", "TLabel Benutzername", "TEntry w35", "TLabel Passwort",
          "TEntry w35 show*", "TButton Einloggen Big.TButton w30",
          "TButton Konto erstellen Secondary.TButton w20", "TButton Zurück Secondary.TButton"}},
        {"registration",
         [&] { app->show_registration(); },
         {"TLabel Neues Konto erstellen", "TLabel Voller Name:", "TEntry w30",
          "TLabel Benutzername:", "TEntry w30", "TLabel Passwort:", "TEntry w30 show*",
          "TLabel Wiederholen:", "TEntry w30 show*", "TLabel Abteilung:", "TCombobox w28",
          "TLabel Manager Key (Opt.):", "TEntry w30", "TButton Registrieren Big.TButton",
          "TButton Zurück zum Login Secondary.TButton"}},
        {"forced change",
         [&] { app->show_change_password_force_dialog(); },
         {"TLabel Passwort ändern erforderlich",
          "TLabel Der Administrator hat Ihr Passwort zurückgesetzt.\n"
          "Bitte vergeben Sie ein neues Passwort.",
          "TLabel Neues Passwort:", "TEntry w30 show*", "TLabel Wiederholen:", "TEntry w30 show*",
          "TButton Speichern & Weiter Big.TButton"}},
    };
    for (const auto& c : cases) {
        c.show();
        EXPECT_EQ(describe(*ui, *tk, app->content_frame), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace merido::test
