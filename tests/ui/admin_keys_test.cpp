// The manager key window: typed and generated keys, labels, renaming, deleting.
#include <gtest/gtest.h>

#include "admin_fixture.h"
#include "core/credentials.h"
#include "screens/admin/manager_keys_window.h"

namespace merido::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class AdminKeysTest : public AdminTest {
protected:
    std::shared_ptr<admin::ManagerKeysWindow> open() {
        auto window = admin::ManagerKeysWindow::open(*app);
        ui->pump();
        return window;
    }
    // active is cast to text so that it compares as a string.
    Rows keys(const std::string& company_key) {
        return query(
            "SELECT key, label, active::text FROM manager_keys WHERE company_key = $1 ORDER BY id",
            {company_key}, company_key);
    }
    // Queues answers for the two prompts: first the key, then the label.
    void add(const admin::ManagerKeysWindow& w, std::optional<std::string> key,
             std::optional<std::string> label) {
        dialogs.string_answers = {key, label};
        ui->invoke(button(w.list(), "Neu"));
    }
};

TEST_F(AdminKeysTest, AddTypedGeneratedCancelledAndUnlabelled) {
    auto w = open();
    EXPECT_EQ(title(w->list().window()), "Manager Keys");
    // Cancelling the key prompt ends the action, so the label prompt never appears and nothing is
    // stored.
    add(*w, std::nullopt, std::string("nie gefragt"));
    EXPECT_TRUE(keys(company).empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Neu");
    EXPECT_EQ(dialogs.shown[0].text, "Key (leer=auto):");

    dialogs.clear();
    // The key is stored with its surrounding spaces, not trimmed.
    add(*w, "  " + kNasty + " ", kNasty);
    EXPECT_EQ(dialogs.shown.at(1).title, "Label");
    EXPECT_EQ(dialogs.shown.at(1).text, "Name:");
    // A cancelled label is stored as NULL, an empty one as ""; the table shows both as empty.
    add(*w, std::string("OHNE"), std::nullopt);
    add(*w, std::string("LEER"), std::string(""));
    // An empty key is generated: 10 characters, all from core::MANAGER_KEY_ALPHABET.
    add(*w, std::string(""), std::string("Auto"));
    const auto stored = keys(company);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], (std::vector<std::string>{"  " + kNasty + " ", kNasty, "1"}));
    EXPECT_EQ(stored[1], (std::vector<std::string>{"OHNE", "<null>", "1"}));
    EXPECT_EQ(stored[2], (std::vector<std::string>{"LEER", "", "1"}));
    const auto& generated = stored[3][0];
    EXPECT_EQ(generated.size(), 10u);
    EXPECT_EQ(generated.find_first_not_of(core::MANAGER_KEY_ALPHABET), std::string::npos);
    EXPECT_EQ(ui->table_rows(w->list().tree()),
              (Rows{{"  " + kNasty + " ", kNasty}, {"OHNE", ""}, {"LEER", ""}, {generated, "Auto"}}));
}

TEST_F(AdminKeysTest, RenameAndDeleteActOnEveryRowOfTheKeyInThisCompany) {
    insert_key(kNasty, std::string("Alt"));
    // Two rows share kNasty in this company, and a third with the same key belongs to the other
    // company.
    insert_key(kNasty, db::Null{});
    insert_key(kNasty, std::string("Fremd"), other);
    insert_key("ANDERER", std::string("Bleibt"));
    const auto user = insert_user("anna", "Anna", std::string(""), kNasty);
    auto w = open();
    // Row 1 has a null label, so the rename entry starts empty.
    focus_row(w->list(), 1);
    ui->invoke(button(w->list(), "Bearbeiten"));
    const auto dialog = only_child_window(w->list().window());
    EXPECT_EQ(title(dialog), "Bereich bearbeiten");
    EXPECT_TRUE(ui->find("TLabel", "Bereich umbenennen", dialog).has_value());
    const auto entry = ui->find_all("TEntry", dialog).at(0);
    EXPECT_EQ(ui->entry_value(entry), "");

    // Saving an empty name is refused and the dialog stays open.
    ui->invoke(ui->get("TButton", "Speichern", dialog));
    EXPECT_TRUE(tk->exists(dialog));
    ui->type(entry, kNasty);
    // Return saves just as the Speichern button does.
    ui->key(entry, "<Return>");
    EXPECT_FALSE(tk->exists(dialog));
    // The new label goes to both of this company's rows with the key; the other company's row
    // keeps Fremd.
    EXPECT_EQ(keys(company), (Rows{{kNasty, kNasty, "1"}, {kNasty, kNasty, "1"},
                                   {"ANDERER", "Bleibt", "1"}}));
    EXPECT_EQ(keys(other), (Rows{{kNasty, "Fremd", "1"}}));

    focus_row(w->list(), 0);
    // Answers are used in order: no for the first delete, yes for the second.
    dialogs.yes_no_answers = {false, true};
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(keys(company).size(), 3u);
    ui->invoke(button(w->list(), "Löschen"));
    EXPECT_EQ(dialogs.last()->text, "Key löschen?");
    EXPECT_EQ(keys(company), (Rows{{"ANDERER", "Bleibt", "1"}}));
    EXPECT_EQ(keys(other).size(), 1u);
    EXPECT_EQ(ui->table_rows(w->list().tree()), (Rows{{"ANDERER", "Bleibt"}}));
    // Deleting the key leaves the users' manager_key as it was.
    EXPECT_EQ(query("SELECT manager_key FROM users WHERE id = $1", {user}), (Rows{{kNasty}}));
}

}  // namespace
}  // namespace merido::test
