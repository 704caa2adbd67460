// On a high-density display the fixed pixel sizes grow with the fonts, so nothing is clipped.
#include <gtest/gtest.h>

#include "support/app_fixture.h"

namespace merido::test {
namespace {

class DisplayScaleTest : public AppTest {
protected:
    // Tk keeps the scaling with the display connection, which outlives this test's interpreter.
    void SetUp() override {
        AppTest::SetUp();
        scaling_before = tk->call({"tk", "scaling"});
    }
    void TearDown() override {
        if (tk && !scaling_before.empty()) tk->call({"tk", "scaling", scaling_before});
        AppTest::TearDown();
    }
    std::string size_of(const std::string& window) {
        ui->pump();
        const std::string geometry = tk->call({"wm", "geometry", window});
        return geometry.substr(0, geometry.find('+'));
    }
    std::string scaling_before;
};

TEST_F(DisplayScaleTest, OrdinaryDisplayKeepsTheExactSizes) {
    start_app();
    EXPECT_DOUBLE_EQ(app->ui_scale, 1.0);
    EXPECT_EQ(size_of("."), "1400x950");
    EXPECT_EQ(tk->call({"wm", "minsize", "."}), "800 600");
}

TEST_F(DisplayScaleTest, DoubleDensityDoublesWindowAndDialogSizes) {
    // What Tk reports on a 192-dpi display.
    tk->call({"tk", "scaling", 192.0 / 72.0});
    start_app();
    EXPECT_DOUBLE_EQ(app->ui_scale, 2.0);
    EXPECT_EQ(size_of("."), "2800x1900");
    EXPECT_EQ(tk->call({"wm", "minsize", "."}), "1600 1200");
    const std::string dialog = tk->create("toplevel", ".");
    app->center_window(dialog, 400, 300);
    EXPECT_EQ(size_of(dialog), "800x600");
    EXPECT_EQ(app->px(45), 90);
}

}  // namespace
}  // namespace merido::test
