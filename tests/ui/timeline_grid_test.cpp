// The timeline grid as the weekly overview uses it: centred headings, name clicks, the
// after-build step and centring a column.
#include <gtest/gtest.h>

#include "screens/calendar/timeline_grid.h"
#include "support/app_fixture.h"

namespace merido::test {
namespace {

class TimelineGridTest : public AppTest {
protected:
    calendar::TimelineGridHandles build(int rows, std::function<void(int)> on_click,
                                        std::function<void(const calendar::TimelineGridHandles&)> after) {
        // The frame is kept in a member so the first test can destroy it and then check that the
        // handles still work.
        container = tk->create("ttk::frame", app->content_frame);
        tk->pack(container, {"-fill", "both", "-expand", 1});
        std::vector<core::TimelineHeading> headings;
        // There are 53 week headings, all centred, and each holds one bold size-9 text.
        for (int week = 1; week <= 53; ++week)
            headings.push_back({"#d5d8dc", {{"KW" + std::to_string(week), 9, true, ""}},
                                core::HeadingLayout::centred});
        std::vector<core::TimelineRow> people;
        for (int r = 0; r < rows; ++r)
            people.push_back({"P" + std::to_string(r), "-", "#3498db", "white"});
        calendar::TimelineGridSpec setup;
        setup.container = container;
        // With 55-pixel columns, column c spans c*55 to (c+1)*55, which the centring checks below
        // depend on. Every cell comes back white with no content.
        setup.grid = std::make_shared<const core::TimelineGrid>(
            55, headings, people, [](int, int) { return core::TimelineCell{"white", {}, {}}; });
        setup.font = [this](int size, bool bold) { return app->font(size, bold); };
        setup.on_name_click = std::move(on_click);
        setup.after_build = std::move(after);
        return calendar::create_timeline_grid(*tk, setup);
    }
    std::string container;
};

TEST_F(TimelineGridTest, NameClickAfterBuildAndCentringAColumn) {
    start_app();
    std::vector<int> clicked;
    int after = 0;
    std::string canvas_seen;
    const auto h = build(
        30, [&](int row) { clicked.push_back(row); },
        [&](const calendar::TimelineGridHandles& built) {
            ++after;
            canvas_seen = built.body_canvas;
        });
    // after_build has run exactly once, before create_timeline_grid returned, and it received
    // handles with the same body canvas as the returned ones.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(canvas_seen, h.body_canvas);
    // Pumping first lets the canvases get their layout, so the generated clicks land on rows.
    ui->pump();
    tk->call({"event", "generate", h.name_canvas, "<Button-1>", "-x", 20, "-y", 100});
    tk->call({"event", "generate", h.name_canvas, "<Button-1>", "-x", 20, "-y", 5});
    ui->pump();
    // The clicks are reported in the order they were made: y=100 falls in the third row (index 2)
    // and y=5 in the first.
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));

    // A centred heading sits in the middle of its cell.
    const auto heading = tk->call_list({h.header_canvas, "find", "overlapping", 27, 22, 27, 22});
    std::vector<std::string> texts;
    for (const auto& id : heading)
        if (tk->call({h.header_canvas, "type", id}) == "text")
            texts.push_back(tk->call({h.header_canvas, "itemcget", id, "-text"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"KW1"}));

    h.center_column(26);
    ui->pump();
    const int width = tk->call_int({"winfo", "width", h.body_canvas});
    const double left = std::stod(tk->call({h.body_canvas, "canvasx", 0}));
    // Column 26 has its centre at 26.5*55 = 1457.5, and the visible middle (left edge plus half
    // the width) must match it to within a pixel.
    EXPECT_NEAR(left + width / 2.0, 26.5 * 55, 1.0);
    // The header canvas scrolls together with the body.
    EXPECT_EQ(tk->call({h.header_canvas, "canvasx", 0}), tk->call({h.body_canvas, "canvasx", 0}));
    h.center_column(52);
    ui->pump();
    // Column 52 is the last one, so the view cannot centre it. Instead it is clamped so that its
    // right edge sits at the grid's end, 53*55 = 2915.
    EXPECT_NEAR(std::stod(tk->call({h.body_canvas, "canvasx", 0})) + width, 53 * 55, 1.0);

    // The handles outlive the grid harmlessly.
    tk->destroy(container);
    h.center_column(3);
    h.refresh();
}

TEST_F(TimelineGridTest, WithoutAClickHookTheNameColumnBindsNoClick) {
    start_app();
    const auto h = build(3, nullptr, nullptr);
    // Passing nullptr hooks leaves the name canvas with no click binding.
    EXPECT_EQ(tk->call({"bind", h.name_canvas, "<Button-1>"}), "");
    // Bound to a widget with no sequence, bind lists every bound sequence, and none of them may be
    // a key event.
    EXPECT_EQ(tk->call({"bind", h.name_canvas}).find("Key"), std::string::npos);
}

}  // namespace
}  // namespace merido::test
