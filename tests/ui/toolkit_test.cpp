// The toolkit layer on a real display: data never becomes script, text survives unchanged,
// callbacks die with their widgets, errors in handlers do not stop the event loop.
#include <gtest/gtest.h>

#include "tk/dialogs.h"
#include "tk/interp.h"
#include "tk/photo.h"

namespace merido::tk {
namespace {

// Each text holds Tcl brackets, dollar substitution, backslashes, unbalanced braces, non-BMP
// characters or nothing at all. If any of them were evaluated as script, the [set ::pwned 1] entry
// would create ::pwned, and the check after the loop looks for exactly that.
const char* const kHostileTexts[] = {
    "Anna [exec rm -rf ~] {",
    "[set ::pwned 1]",
    "$::pwned ${x} \\n \\",
    "O'Brien \"quoted\" ; exit",
    "100 % {unbalanced",
    "Müller 🏠 Straße 📅",
    "}{][",
    "",
};

class ToolkitTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test runs against its own interpreter.
    Interp tk;
};

TEST_F(ToolkitTest, HostileTextRoundTripsThroughWidgetsAndRunsNothing) {
    for (const char* text : kHostileTexts) {
        SCOPED_TRACE(text);
        auto label = tk.create("ttk::label", ".", {"-text", text});
        EXPECT_EQ(tk.cget(label, "-text"), text);
        auto entry = tk.create("ttk::entry", ".");
        tk.call({entry, "insert", 0, text});
        EXPECT_EQ(tk.call({entry, "get"}), text);
        // The variable is tied to the entry and starts out holding the text, so this also checks
        // values that go through a Tcl variable.
        auto var = tk.variable(entry, text);
        EXPECT_EQ(tk.get_var(var), text);
        tk.destroy(label);
        tk.destroy(entry);
    }
    EXPECT_EQ(tk.call({"info", "exists", "::pwned"}), "0");
}

TEST_F(ToolkitTest, NonBmpCharactersComeBackAsFourByteUtf8) {
    // This is a four-byte UTF-8 sequence, a character outside the Basic Multilingual Plane.
    const std::string house = "\xF0\x9F\x8F\xA0";
    auto entry = tk.create("ttk::entry", ".");
    tk.call({entry, "insert", 0, "a" + house + "b"});
    // One character for Tk's cursor logic would be two surrogates; either way the text we get
    // back must be real UTF-8.
    EXPECT_EQ(tk.call({entry, "get"}), "a" + house + "b");
}

TEST_F(ToolkitTest, CallbackReceivesArgumentsAsData) {
    std::vector<std::string> received;
    auto frame = tk.create("ttk::frame", ".");
    auto cmd = tk.command(frame, [&](const CallbackArgs& args) { received = args; });
    // Both arguments must reach the callback as literal strings: the bracketed one is not
    // substituted and the emoji is not altered.
    tk.call({cmd, "[exec false]", "🏠"});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], "[exec false]");
    EXPECT_EQ(received[1], "🏠");
}

// In each round, callbacks, a variable and two bindings of the same event are attached to widgets
// nested under one frame. Destroying only that outer frame must release every one of them.
TEST_F(ToolkitTest, CallbacksAndVariablesAreReleasedWithTheirWidget) {
    const auto commands_before = tk.live_callbacks();
    const auto variables_before = tk.live_variables();
    for (int round = 0; round < 200; ++round) {
        auto frame = tk.create("ttk::frame", ".");
        auto inner = tk.create("ttk::frame", frame);
        auto button =
            tk.create("ttk::button", inner, {"-text", "x", "-command", tk.command(inner, [] {})});
        tk.variable(button, "value");
        tk.bind(button, "<Enter>", [](const CallbackArgs&) {});
        tk.bind(button, "<Enter>", [](const CallbackArgs&) {});
        tk.destroy(frame);
    }
    EXPECT_EQ(tk.live_callbacks(), commands_before);
    EXPECT_EQ(tk.live_variables(), variables_before);
    // Every variable the toolkit creates lives in the ::merido:: namespace, so the count of Tcl
    // variables there must equal the toolkit's own count.
    EXPECT_EQ(tk.call_list({"info", "vars", "::merido::*"}).size(), variables_before);
}

TEST_F(ToolkitTest, RebindingTheMainWindowDoesNotAccumulateCommands) {
    tk.bind(".", "<Return>", [](const CallbackArgs&) {});
    const auto after_first = tk.live_callbacks();
    // Binding the same event again replaces the earlier callback instead of adding one.
    for (int i = 0; i < 50; ++i) tk.bind(".", "<Return>", [](const CallbackArgs&) {});
    EXPECT_EQ(tk.live_callbacks(), after_first);
    tk.unbind(".", "<Return>");
    // Unbinding frees that single callback and leaves the event with an empty binding script.
    EXPECT_EQ(tk.live_callbacks(), after_first - 1);
    EXPECT_EQ(tk.call({"bind", ".", "<Return>"}), "");
}

// The callback destroys an ancestor of its own button while it is being invoked, and it must still
// finish and run only once.
TEST_F(ToolkitTest, CallbackMayDestroyItsOwnWidget) {
    auto frame = tk.create("ttk::frame", ".");
    int runs = 0;
    auto button = tk.create("ttk::button", frame);
    tk.configure(button, {"-command", tk.command(button, [&] {
                              tk.destroy(frame);
                              ++runs;
                          })});
    tk.call({button, "invoke"});
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(tk.exists(frame));
}

TEST_F(ToolkitTest, ExceptionInEventHandlerIsReportedAndLoopGoesOn) {
    std::vector<std::string> reported;
    // Exceptions from timer handlers go to this sink and do not propagate out of update.
    tk.set_background_error_sink([&](const std::string& text) { reported.push_back(text); });
    int later = 0;
    tk.after(0, [] { throw std::runtime_error("kaputt im Handler"); });
    tk.after(1, [&] { ++later; });
    // This waits at most 20 rounds of 5 ms each, stopping as soon as the second timer has run.
    for (int i = 0; i < 20 && later == 0; ++i) {
        tk.call({"after", 5});
        tk.update();
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("kaputt im Handler"), std::string::npos);
    EXPECT_EQ(later, 1);
}

TEST_F(ToolkitTest, CancelledTimerNeverRunsAndFreesItsClosure) {
    const auto before = tk.live_callbacks();
    int runs = 0;
    const std::string pending = tk.after(1, [&] { ++runs; });
    const std::string fired = tk.after(0, [&] { ++runs; });
    tk.cancel_after(pending);
    // Cancelling the timer frees its closure straight away, so only the closure of the timer that
    // has not fired yet is still counted.
    EXPECT_EQ(tk.live_callbacks(), before + 1);
    for (int i = 0; i < 10; ++i) {
        tk.call({"after", 5});
        tk.update();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tk.live_callbacks(), before);
    // Once a timer fires, its closure is released and nothing remains in Tcl's pending queue.
    EXPECT_TRUE(tk.call_list({"after", "info"}).empty());
    // Cancelling a timer that has run already is harmless.
    EXPECT_NO_THROW(tk.cancel_after(fired));
}

TEST_F(ToolkitTest, DirectCallSurfacesExceptionAsTclError) {
    auto cmd = tk.command(".", [] { throw std::runtime_error("direkt"); });
    try {
        tk.call({cmd});
        FAIL() << "expected an error";
    } catch (const TclError& e) {
        // When the command is called directly, the exception comes back as a TclError carrying
        // exactly the same message.
        EXPECT_STREQ(e.what(), "direkt");
    }
}

TEST_F(ToolkitTest, PhotoFromRgbaKeepsColoursAndTransparency) {
    // The first pixel is opaque red (alpha 255), and the second is blue with alpha 0, which makes
    // it transparent.
    RgbaImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 0}};
    Photo photo(tk, image);
    EXPECT_EQ(photo.width(), 2);
    EXPECT_EQ(photo.height(), 1);
    EXPECT_EQ(tk.call({photo.name(), "get", 0, 0}), "255 0 0");
    EXPECT_EQ(tk.call({photo.name(), "transparency", "get", 0, 0}), "0");
    EXPECT_EQ(tk.call({photo.name(), "transparency", "get", 1, 0}), "1");
}

TEST_F(ToolkitTest, PhotoIsDeletedWithItsOwner) {
    std::string name;
    {
        Photo photo(tk, RgbaImage{1, 1, {1, 2, 3, 255}});
        name = photo.name();
        // No widget displays the photo, so Tk reports it as not in use.
        EXPECT_EQ(tk.call({"image", "inuse", name}), "0");
    }
    auto names = tk.call_list({"image", "names"});
    // When the Photo goes out of scope, its Tk image is deleted.
    EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
}

}  // namespace
}  // namespace merido::tk

namespace merido::tk {
namespace {

TEST_F(ToolkitTest, MessageBoxShowsAboveAMainWindowThatWasNotMappedYet) {
    // As at start-up: the box comes before the event loop has mapped the main window.
    std::string stacking;
    std::string shown_text;
    // show_error blocks until the box is closed, so this timer fires while the box is open. It
    // reads the message, records the stacking order and presses OK so that show_error can return.
    tk.after(300, [&] {
        const std::string box = ".__tk__messagebox";
        shown_text = tk.cget(box + ".msg", "-text");
        stacking = tk.call({"wm", "stackorder", box, "isabove", "."});
        tk.call({box + ".ok", "invoke"});
    });
    TkDialogs dialogs(tk);
    dialogs.show_error("Verbindungsfehler", "Keine Verbindung zur Cloud-Datenbank:\nx [y] {z}");
    // Brackets, braces and the newline in the message are shown exactly as given.
    EXPECT_EQ(shown_text, "Keine Verbindung zur Cloud-Datenbank:\nx [y] {z}");
    EXPECT_EQ(stacking, "1");
}

}  // namespace
}  // namespace merido::tk

namespace merido::tk {
namespace {

TEST_F(ToolkitTest, QuestionBoxAnswersInGerman) {
    std::vector<std::string> buttons;
    tk.after(300, [&] {
        const std::string box = ".__tk__messagebox";
        // The timer reads both button labels and then presses yes, so ask_yes_no must return true.
        buttons = {tk.cget(box + ".yes", "-text"), tk.cget(box + ".no", "-text")};
        tk.call({box + ".yes", "invoke"});
    });
    TkDialogs dialogs(tk);
    EXPECT_TRUE(dialogs.ask_yes_no("Löschen", "1 Einträge wirklich löschen?"));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Ja", "Nein"}));
}

}  // namespace
}  // namespace merido::tk
