// A statement that fails again after the reconnect must never end in a success message: the
// "Datenbankfehler" box is the only message, and every screen keeps what the user typed.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>

#include "accounts_fixture.h"
#include "screens/admin/user_management.h"

namespace merido::test {
namespace {

using namespace std::chrono_literals;

// The exact text every failed write must show in the "Datenbankfehler" box; each write path
// compares the whole message with it, so a changed wording in the app fails all of them together.
const std::string kLost = "Verbindung zum Server verloren.\nBitte starten Sie das Programm neu.";

// While alive, every insert or update of the company's users and absences ends the backend
// that runs it, on the first connection and on the repaired one alike.
class EndsOwnBackendOnWrite {
public:
    // hooks_ is declared before owner_, so it is already built when owner_'s initializer passes it
    // on; name_ comes after owner_ and is only read in the body. The trigger is BEFORE INSERT OR
    // UPDATE and its WHEN clause matches only this company's rows, so the backend ends before any
    // such row is written and other companies' writes pass untouched.
    EndsOwnBackendOnWrite(const std::string& company)
        : owner_(provisioning_session("", hooks_)), name_("end_" + company) {
        // Trigger definitions take no parameters; both texts are the test's own.
        owner_->db_execute("CREATE FUNCTION " + name_ +
                        "() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                        "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $f$");
        // One trigger per table can share the name "end_<company>", since PostgreSQL scopes
        // trigger names to their table.
        for (const char* table : {"users", "absences"}) {
            owner_->db_execute("CREATE TRIGGER " + name_ + " BEFORE INSERT OR UPDATE ON " + table +
                            " FOR EACH ROW WHEN (NEW.company_key = '" + company +
                            "') EXECUTE FUNCTION " + name_ + "()");
        }
    }
    // Triggers go first because the function cannot be dropped while triggers still depend on it.
    ~EndsOwnBackendOnWrite() {
        for (const char* table : {"users", "absences"}) {
            owner_->db_execute("DROP TRIGGER IF EXISTS " + name_ + " ON " + table);
        }
        owner_->db_execute("DROP FUNCTION IF EXISTS " + name_ + "()");
    }
    // One object owns the triggers; with copies deleted, only one destructor drops them.
    EndsOwnBackendOnWrite(const EndsOwnBackendOnWrite&) = delete;
    EndsOwnBackendOnWrite& operator=(const EndsOwnBackendOnWrite&) = delete;

private:
    // Triggers are the tables' owner's to create; a company's own login may not.
    TestHooks hooks_;
    // The owner's session creates the triggers and the destructor drops them through it, so it
    // must stay open as long as the object lives.
    std::unique_ptr<db::Session> owner_;
    std::string name_;
};

// Every test starts the app and adds the user "anna", and keeps her stored hash so that no
// password path can write unseen.
class FailureRuleTest : public AccountsTest {
public:
    using AccountsTest::app;
    using AccountsTest::dialogs;
    using AccountsTest::tk;
    using AccountsTest::ui;

    // Base setup must run first, then the app, then the user; the hash is read only after the user
    // exists, as the baseline for the later comparison.
    void SetUp() override {
        AccountsTest::SetUp();
        start_app();
        user_id = add_user({.username = "anna"});
        hash_before = stored_hash();
    }

    // Sets the signed-in user without the login screen, so no login statement runs; with forced
    // set, the forced password change form opens on top.
    void sign_in_directly(bool forced = false) {
        CurrentUser user;
        user.id = user_id;
        user.real_name = "Erika Muster";
        user.role = "employee";
        user.username = "anna";
        app->current_user = user;
        if (forced) app->show_change_password_force_dialog();
    }

    // Presses a button as a user would: an error escaping its handler goes to the background
    // report, not to the test.
    void press(const std::string& button) {
        try {
            ui->invoke(button);
        } catch (const tk::TclError&) {
        }
        // Pumping after the press runs queued and idle work, so dialogs shown from deferred
        // scripts are recorded before the test reads them.
        ui->pump();
    }

    // Reads through the app's own session; the triggers fire only on writes, so this works whether
    // or not the fault is armed.
    std::string stored_hash() {
        app->db_execute("SELECT password_hash FROM users WHERE id = $1", {user_id});
        return app->fetchone()->text(0);
    }

    // Restricted to this company so rows of other companies are not counted; the table name is
    // joined into the text and is only passed as a literal.
    std::int64_t count(const std::string& table) {
        app->db_execute("SELECT count(*) FROM " + table + " WHERE company_key = $1", {company});
        return app->fetchone()->integer(0);
    }

    // Returns the values in the order of `entries`, so callers compare position by position.
    std::vector<std::string> values(const std::vector<std::string>& entries) {
        std::vector<std::string> result;
        for (const auto& e : entries) result.push_back(ui->entry_value(e));
        return result;
    }

    std::int64_t user_id = 0;
    std::string hash_before;
};

// `name` becomes the suffix of each instantiated test's name through the generator at the end of
// the suite.
struct WritePath {
    const char* name;
    // Fills in the screen, arms the fault with `arm`, presses save; returns a check that the
    // user's input is still there.
    std::function<std::function<void()>(FailureRuleTest&, const std::function<void()>& arm)> run;
};

class FailedWrites : public FailureRuleTest, public ::testing::WithParamInterface<WritePath> {};

// Order matters: arm installs the fault just before the save press and clears the recorded
// dialogs, so only what that press shows is checked; then one message, the kept input, and only
// then the unchanged rows.
TEST_P(FailedWrites, ShowOnlyDatenbankfehlerStoreNothingAndKeepTheInput) {
    std::unique_ptr<EndsOwnBackendOnWrite> fault;
    // Captures `fault` by reference so the object the path creates lives until the reset below.
    const auto arm = [&] {
        fault = std::make_unique<EndsOwnBackendOnWrite>(company);
        dialogs.clear();
    };
    // Taken before the path runs because Registration and EmployeeCreation try to add a user; the
    // count must come back equal.
    const std::int64_t users_before = count("users");
    const auto input_kept = GetParam().run(*this, arm);
    // A path that never armed would save for real and could pass on unrelated messages.
    ASSERT_TRUE(fault) << "the path never armed the fault";

    // Exactly one entry: a success box shown after the retry on the repaired connection would make
    // a second one.
    ASSERT_EQ(messages(), std::vector<std::string>{"error:Datenbankfehler|" + kLost});
    // Runs while the fault is still armed, so screens are checked as the failed press left them.
    input_kept();
    // Drops the triggers so later writes for this company are not ended.
    fault.reset();
    // The fixture adds no absences for this company, so any row here came from a path that should
    // have failed.
    EXPECT_EQ(count("absences"), 0);
    EXPECT_EQ(count("users"), users_before);
    // Covers the forced, voluntary and admin password paths: none of them may have written a new
    // hash.
    EXPECT_EQ(stored_hash(), hash_before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FailedWrites,
    ::testing::Values(
        WritePath{"AbsenceEntry",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      t.sign_in_directly();
                      t.app->show_absence_form();
                      // Dates go into the start and end entries before arming, so only the save
                      // press meets the fault.
                      t.ui->type(t.app->s_e, "02.03.2026");
                      t.ui->type(t.app->e_e, "04.03.2026");
                      arm();
                      t.press(t.ui->get("TButton", "Speichern", t.app->content_frame));
                      // Capturing `t` by reference works because the check runs inside the test
                      // body while the fixture is alive.
                      return std::function<void()>([&t] {
                          EXPECT_EQ(t.ui->entry_value(t.app->s_e), "02.03.2026");
                          EXPECT_EQ(t.ui->entry_value(t.app->e_e), "04.03.2026");
                      });
                  }},
        WritePath{"HomeOfficeSeries",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      t.sign_in_directly();
                      t.app->show_absence_form();
                      t.press(t.ui->get("TButton", "📅 Homeoffice-Serie / Mehrfachauswahl",
                                        t.app->content_frame));
                      // Takes the first toplevel, so the series dialog must be the only one open.
                      const std::string dialog = t.ui->toplevels().at(0);
                      const auto entries = t.ui->find_all("TEntry", dialog);
                      t.ui->type(entries.at(0), "01.06.2026");
                      t.ui->type(entries.at(1), "30.06.2026");
                      // 1 June 2026 is a Monday, so Mondays from 1 to 30 June are 1, 8, 15, 22 and
                      // 29: five lines, as checked below.
                      t.press(t.ui->get("TCheckbutton", "Mo", dialog));
                      t.press(t.ui->get("TButton", "Serie hinzufügen", dialog));
                      const auto box = t.ui->find_all("Listbox", dialog).at(0);
                      const auto lines = t.tk->call_list({box, "get", 0, "end"});
                      EXPECT_EQ(lines.size(), 5u);
                      arm();
                      // Answers yes to the question asked before saving, so the save goes ahead
                      // and meets the fault.
                      t.dialogs.yes_no_answers = {true};
                      t.press(t.ui->get("TButton", "ALLE SPEICHERN", dialog));
                      // The question before saving is not a message about the outcome.
                      t.dialogs.shown.erase(t.dialogs.shown.begin());
                      // dialog, box and lines are locals of this lambda, so the check keeps them
                      // by value.
                      return std::function<void()>([&t, dialog, box, lines] {
                          // Asserted first because reading the listbox of a destroyed dialog would
                          // fail on its own.
                          ASSERT_TRUE(t.tk->exists(dialog));
                          EXPECT_EQ(t.tk->call_list({box, "get", 0, "end"}), lines);
                      });
                  }},
        WritePath{"Registration",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      // No sign-in is needed for registration; the confirmation field is filled
                      // but only three fields are checked.
                      t.app->show_registration();
                      t.ui->type(t.app->reg_realname, "Neue Person");
                      t.ui->type(t.app->reg_user, "neu");
                      t.ui->type(t.app->reg_pw, "pw");
                      t.ui->type(t.app->reg_pw_confirm, "pw");
                      arm();
                      t.press(t.ui->get("TButton", "Registrieren"));
                      return std::function<void()>([&t] {
                          EXPECT_EQ(t.ui->entry_value(t.app->reg_realname), "Neue Person");
                          EXPECT_EQ(t.ui->entry_value(t.app->reg_user), "neu");
                          EXPECT_EQ(t.ui->entry_value(t.app->reg_pw), "pw");
                      });
                  }},
        WritePath{"ForcedPasswordChange",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      // The forced form is in the content frame; its first two entries are the new
                      // password and its repetition.
                      t.sign_in_directly(/*forced=*/true);
                      const auto entries = t.ui->find_all("TEntry", t.app->content_frame);
                      t.ui->type(entries.at(0), "neuesPasswort");
                      t.ui->type(entries.at(1), "neuesPasswort");
                      arm();
                      t.press(t.ui->get("TButton", "Speichern & Weiter"));
                      return std::function<void()>([&t, entries] {
                          EXPECT_EQ(t.values(entries),
                                    (std::vector<std::string>{"neuesPasswort", "neuesPasswort"}));
                      });
                  }},
        WritePath{"VoluntaryPasswordChange",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      t.sign_in_directly();
                      // Pumping lets the dialog appear before `toplevels()` is read; kPassword is
                      // the current password the dialog asks for first.
                      t.app->user_change_password_dialog();
                      t.ui->pump();
                      const std::string dialog = t.ui->toplevels().at(0);
                      const auto entries = t.ui->find_all("TEntry", dialog);
                      t.ui->type(entries.at(0), kPassword);
                      t.ui->type(entries.at(1), "neu");
                      t.ui->type(entries.at(2), "neu");
                      arm();
                      t.press(t.ui->get("TButton", "Ändern", dialog));
                      return std::function<void()>([&t, dialog, entries] {
                          ASSERT_TRUE(t.tk->exists(dialog));
                          EXPECT_EQ(t.values(entries),
                                    (std::vector<std::string>{kPassword, "neu", "neu"}));
                      });
                  }},
        WritePath{"AdminPasswordReset",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      // Focuses the first row of the user tree so the reset acts on it; "Temp-1"
                      // answers the prompt for the new password.
                      const auto window = admin::UserManagementWindow::open(*t.app);
                      const auto& tree = window->list().tree();
                      t.tk->call({tree, "focus", t.tk->call_list({tree, "children", ""}).at(0)});
                      t.dialogs.string_answers = {std::string("Temp-1")};
                      arm();
                      t.press(t.ui->get("TButton", "Passwort Reset", window->list().window()));
                      // The prompt for the password is not a message about the outcome.
                      t.dialogs.shown.erase(t.dialogs.shown.begin());
                      // The password was typed into a prompt, not a screen, so there is no input
                      // left to check.
                      return std::function<void()>([] {});
                  }},
        WritePath{"AdminUserEdit",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      const auto window = admin::UserManagementWindow::open(*t.app);
                      const auto& tree = window->list().tree();
                      t.tk->call({tree, "focus", t.tk->call_list({tree, "children", ""}).at(0)});
                      t.press(t.ui->get("TButton", "Bearbeiten", window->list().window()));
                      // The last child of the list window is taken as the newly opened edit
                      // dialog; this local `dialogs` is not the fixture's recorder.
                      const auto dialogs = t.tk->children(window->list().window());
                      const std::string dialog = dialogs.back();
                      const auto name = t.ui->find_all("TEntry", dialog).at(0);
                      t.ui->type(name, "Neuer Name");
                      arm();
                      t.press(t.ui->get("TButton", "Speichern", dialog));
                      return std::function<void()>([&t, dialog, name] {
                          ASSERT_TRUE(t.tk->exists(dialog));
                          EXPECT_EQ(t.ui->entry_value(name), "Neuer Name");
                      });
                  }},
        WritePath{"TeamMemberEntry",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      t.sign_in_directly();
                      // The manager form for a team member, here anna herself, uses the same start
                      // and end entries as the own absence form.
                      t.app->show_manager_absence_for_user(t.user_id, "Erika Muster");
                      t.ui->type(t.app->s_e, "02.03.2026");
                      t.ui->type(t.app->e_e, "04.03.2026");
                      arm();
                      t.press(t.ui->get("TButton", "Speichern", t.app->content_frame));
                      return std::function<void()>([&t] {
                          EXPECT_EQ(t.ui->entry_value(t.app->s_e), "02.03.2026");
                          EXPECT_EQ(t.ui->entry_value(t.app->e_e), "04.03.2026");
                      });
                  }},
        WritePath{"EmployeeCreation",
                  [](FailureRuleTest& t, const std::function<void()>& arm) {
                      t.sign_in_directly();
                      // The dialog is made a child of the root window; pumping creates its widgets
                      // before they are searched.
                      const auto dialog = t.app->create_employee_dialog(".");
                      t.ui->pump();
                      const auto entry = t.ui->find_all("TEntry", dialog).at(0);
                      t.ui->type(entry, "Neue Person");
                      arm();
                      t.press(t.ui->get("TButton", "Speichern", dialog));
                      return std::function<void()>([&t, dialog, entry] {
                          ASSERT_TRUE(t.tk->exists(dialog));
                          EXPECT_EQ(t.ui->entry_value(entry), "Neue Person");
                      });
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that stopped answering: the window stays painted and busy, the statement is
// cancelled at the limit, a read is repeated on a new connection and a write reported.
class StalledServerTest : public FailureRuleTest {
public:
    // The process id of the app's current connection; the tests stop and resume it with signals,
    // which requires the server process on this machine.
    std::int64_t backend_pid() {
        app->db_execute("SELECT pg_backend_pid()");
        return app->fetchone()->integer(0);
    }
};

TEST_F(StalledServerTest, WindowRepaintsBusyWhileWaitingAndAReadIsRepeated) {
    // Statements not answered within 1.5 s are cancelled; pumping first draws the window before
    // the server is stopped.
    app->session().set_answer_limit(1500ms);
    ui->pump();
    const std::int64_t pid = backend_pid();
    std::vector<std::string> busy_while_waiting;
    // Registers a Tcl command that records the busy status of the root window each time it runs.
    const std::string idle = tk->command(".", [&] {
        busy_while_waiting.push_back(tk->call({"tk", "busy", "status", "."}));
    });
    // SIGSTOP freezes the backend, so the next statement waits until the limit.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    // Nothing runs idle work before the statement: only the wait for its answer can.
    tk->call({"after", "idle", idle});
    std::optional<db::Row> row;
    // On any exception the backend is resumed before rethrowing, so a failure never leaves the
    // server process stopped for later tests.
    try {
        app->db_execute("SELECT pg_backend_pid()");
        row = app->fetchone();
    } catch (...) {
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        throw;
    }
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(row);
    // A different pid proves the read was answered on a new connection.
    EXPECT_NE(row->integer(0), pid);
    // A single "1": the idle script ran once, during the wait, while the window was marked busy.
    EXPECT_EQ(busy_while_waiting, std::vector<std::string>{"1"});
    // The busy mark is gone once the statement has returned.
    EXPECT_EQ(tk->call({"tk", "busy", "status", "."}), "0");
    // A repeated read is silent: no dialog at all.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StalledServerTest, AWriteToAStoppedServerIsReportedNotRepeated) {
    // The form is filled before the backend is stopped, so its own reads are not held up; start
    // and end are the same day, one absence.
    sign_in_directly();
    app->show_absence_form();
    ui->type(app->s_e, "02.03.2026");
    ui->type(app->e_e, "02.03.2026");
    app->session().set_answer_limit(1500ms);
    const std::int64_t pid = backend_pid();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
    press(ui->get("TButton", "Speichern", app->content_frame));
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Datenbankfehler");
    // The text must say the data may not be saved, since the cancelled statement might have
    // reached the server.
    EXPECT_NE(dialogs.shown[0].text.find("möglicherweise nicht gespeichert"), std::string::npos);
    EXPECT_EQ(ui->entry_value(app->s_e), "02.03.2026");
    // At most one row: the write is not repeated, so only the original statement can have left
    // one.
    EXPECT_LE(count("absences"), 1);
}

}  // namespace
}  // namespace merido::test
