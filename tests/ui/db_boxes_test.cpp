// What the user sees when the database goes away under the running program.
#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace merido::test {
namespace {

using DatabaseBoxesTest = AppTest;

// The proxy lets the server vanish mid-run; the next statement must end the program with status 1
// after one "Verbindungsfehler" dialog.
TEST_F(DatabaseBoxesTest, ServerGoneForGoodDuringARunEndsWithVerbindungsfehler) {
    TcpProxy proxy(test_settings());
    env.deployment->db = proxy.settings();
    start_app();
    proxy.shut_down();
    try {
        app->db_execute("SELECT 1");
        FAIL() << "the program should have ended";
    } catch (const ExitCalled& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Verbindungsfehler");
    // An rfind from position 0 that returns 0 is a starts-with check on the message.
    EXPECT_EQ(dialogs.shown[0].text.rfind("Keine Verbindung zur Cloud-Datenbank:\n", 0), 0u);
}

// The statement ends its own backend on both attempts, so the reconnect succeeds but the repeat
// fails: one error dialog, then a StatementNotRun to the caller and no result left to fetch.
TEST_F(DatabaseBoxesTest, StatementFailingAgainAfterReconnectShowsDatenbankfehlerThenTellsTheCaller) {
    start_app();
    // Kills its own backend on both attempts, so the reconnect works but the repeat fails.
    EXPECT_THROW(app->db_execute("SELECT pg_terminate_backend(pg_backend_pid())"),
                 db::StatementNotRun);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "error");
    EXPECT_EQ(dialogs.shown[0].title, "Datenbankfehler");
    EXPECT_EQ(dialogs.shown[0].text,
              "Verbindung zum Server verloren.\nBitte starten Sie das Programm neu.");
    EXPECT_THROW(app->fetchall(), db::NoResultError);
    // The next statement works on the repaired connection.
    app->db_execute("SELECT current_setting('app.current_company', true)");
    EXPECT_EQ(app->fetchone()->text(0), company);
}

// Text full of Tcl and shell characters must come back from the database, pass through an entry
// unchanged, and compare equal in SQL, which returns "t".
TEST_F(DatabaseBoxesTest, HostileTextRoundTripsFromTheDatabaseIntoWidgetsUnchanged) {
    start_app();
    const std::string hostile = "Anna [exec rm -rf ~] {O'Brien} \"x\" \\ $HOME ; 100 % 🏠";
    app->db_execute("SELECT $1::text", {hostile});
    const std::string stored = app->fetchone()->text(0);
    EXPECT_EQ(stored, hostile);
    auto entry = tk->create("ttk::entry", app->content_frame);
    ui->type(entry, stored);
    app->db_execute("SELECT $1::text = $2::text", {ui->entry_value(entry), hostile});
    EXPECT_EQ(app->fetchone()->text(0), "t");
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace merido::test
