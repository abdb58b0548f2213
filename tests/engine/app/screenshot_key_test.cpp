// F12 writes the frame as drawn into screenshots/ of the data folder and says so on screen.
#include <gtest/gtest.h>

#include <regex>

#include "engine/app/notices.h"
#include "tests/engine/app/app_fixture.h"

TEST(ScreenshotKey, EachPressWritesAPngOfTheFrameAndANoticeNamesIt) {
    AppFixture app;  // a window, as F12 is pressed in one (SDL's offscreen driver stands in)
    app.options.inputScript = app.script("1 key_down F12\n2 key_up F12\n3 key_down F12\n");
    auto program = app.start();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) program->frame(1.0f / 60);
    };
    frames(1);
    EXPECT_FALSE(std::filesystem::exists(app.data + "/screenshots"));
    frames(4);

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(app.data + "/screenshots"))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);  // the second in the same second gets "-2"
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(quorvane-\d{8}-\d{6}(-2)?\.png)"))) << name;
        // The window's pixels: a first window, fitted to the offscreen driver's 1024 x 768 display.
        EXPECT_EQ(pngSize(app.data + "/screenshots/" + name), std::make_pair(388, 691)) << name;
    }
    const auto& notices = program->world().service<engine::Notices>()->current();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].key, "screenshot");
    const std::string said = "Screenshot saved as screenshots/";
    ASSERT_TRUE(notices[0].text.starts_with(said)) << notices[0].text;
    EXPECT_NE(std::find(names.begin(), names.end(), notices[0].text.substr(said.size())), names.end());
    frames(180);  // for a moment: three seconds
    EXPECT_TRUE(notices.empty());
    program->stop();
}
