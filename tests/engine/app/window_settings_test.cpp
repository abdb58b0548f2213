// The window comes back as the player left it, from a settings file of its own beside the save
// file; the command line chooses for its run only; a damaged file is ignored with a warning.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "engine/app/window_settings.h"
#include "engine/io/files.h"
#include "engine/render/render.h"
#include "tests/engine/app/app_fixture.h"

using engine::WindowPlacement;
using engine::WindowSettings;

namespace {

// A windowed run of a few frames (SDL's offscreen driver stands in for a display).
WindowPlacement run(AppFixture& app, const std::function<void(engine::Application&)>& during = {}) {
    auto program = app.start();
    program->frame();
    if (during) during(*program);
    WindowPlacement shown = program->renderer().placement();
    program->stop();
    return shown;
}

}  // namespace

TEST(WindowSettings, TheWindowComesBackAsLeftAndTheCommandLineChoosesForItsRunOnly) {
    AppFixture app;
    engine::DataFolder folder(app.data);
    const WindowSettings left{WindowPlacement{30, 40, 600, 700, false}, false};
    ASSERT_TRUE(engine::writeWindowSettings(folder, left));
    const engine::AppOptions plain = app.options;

    EXPECT_EQ(run(app, [](engine::Application& p) { EXPECT_FALSE(p.renderer().vsync()); }), *left.window);
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages), left);
    EXPECT_FALSE(folder.exists("Save Data.json"));

    // --window and --fullscreen: this run only.
    app.options.windowWidth = 300, app.options.windowHeight = 600, app.options.windowSizeGiven = true;
    EXPECT_EQ(run(app), (WindowPlacement{30, 40, 300, 600, false}));
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages), left);
    app.options = plain;
    app.options.fullscreen = true;
    EXPECT_TRUE(run(app).fullscreen);
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages), left);

    // Fullscreen chosen in play is remembered, with the windowed size to come back to.
    app.options = plain;
    app.options.vsync = true;
    run(app, [](engine::Application& p) { p.renderer().toggleFullscreen(); });
    const WindowSettings fullscreen{WindowPlacement{30, 40, 600, 700, true}, true};
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages), fullscreen);
    app.options = plain;
    EXPECT_EQ(run(app), *fullscreen.window);
}

TEST(WindowSettings, ADamagedFileIsIgnoredWithAWarningAndAFailedWriteKeepsTheOldOne) {
    AppFixture app;
    engine::DataFolder folder(app.data);
    ASSERT_TRUE(folder.ensureExists());
    for (const char* text :
         {"{\"width\": 600,", "[540, 960]", R"({"width": "wide", "height": 900, "x": 0, "y": 0})",
          R"({"width": 20, "height": 900, "x": 0, "y": 0})", R"({"width": 600, "height": 900})",
          R"({"vsync": "yes"})"}) {
        ASSERT_TRUE(folder.write(engine::kWindowSettingsFile, text));
        app.log.clear();
        EXPECT_EQ(engine::readWindowSettings(folder, app.messages), WindowSettings()) << text;
        EXPECT_TRUE(app.warned("Window.json are ignored")) << text;
    }
    // The program starts as on a first run (fitted to the offscreen driver's 1024 x 768 display)
    // and leaves a good file.
    EXPECT_EQ(run(app).width, 388);
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages).window->height, 691);

    const std::string good = *folder.read(engine::kWindowSettingsFile);
    // A file size limit makes the write fail, for root too.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool written = engine::writeWindowSettings(folder, WindowSettings{std::nullopt, false}, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(folder.read(engine::kWindowSettingsFile), good);
}

// SDL's offscreen driver has one display of 1024 x 768, and keeps a window at the display's
// size once fullscreen is left, as an X server without a window manager does.
TEST(WindowSettings, FullscreenFillsTheDisplayAndLeavesForTheWindowItCameFrom) {
    AppFixture app;
    engine::DataFolder folder(app.data);
    ASSERT_TRUE(engine::writeWindowSettings(folder, {WindowPlacement{30, 40, 600, 700, false}, true}));
    std::pair<int, int> drawn;
    const WindowPlacement left = run(app, [&](engine::Application& p) {
        p.renderer().toggleFullscreen();
        p.frame(1.0f / 60);
        drawn = {p.renderer().drawableWidth(), p.renderer().drawableHeight()};
        EXPECT_EQ(p.renderer().placement(), (WindowPlacement{30, 40, 600, 700, true}));
        p.renderer().toggleFullscreen();
        p.frame(1.0f / 60);
        EXPECT_EQ(p.renderer().drawableWidth(), 600);
        EXPECT_EQ(p.renderer().drawableHeight(), 700);
    });
    EXPECT_EQ(drawn, std::make_pair(1024, 768));
    EXPECT_EQ(left, (WindowPlacement{30, 40, 600, 700, false}));
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages).window, left);  // never the display's size
}

TEST(WindowSettings, ARememberedWindowIsBroughtBackOntoADisplay) {
    // Two displays side by side, the second one shorter and below the top.
    const std::vector<engine::DisplayArea> displays{{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    struct Case {
        const char* what;
        WindowPlacement remembered, opened;
    } cases[] = {
        {"on the first display", {100, 80, 540, 960, false}, {100, 80, 540, 960, false}},
        {"hanging off the first display's bottom", {100, 500, 540, 960, false}, {100, 120, 540, 960, false}},
        {"hanging off its left and top", {-200, -50, 540, 960, true}, {0, 0, 540, 960, true}},
        {"taller than the second display", {2000, 300, 540, 960, false}, {2000, 200, 540, 800, false}},
        {"across both, its centre on the second", {1700, 250, 540, 700, false}, {1920, 250, 540, 700, false}},
        {"on a display that is gone", {4000, 100, 540, 960, false}, {690, 60, 540, 960, false}},
        {"larger than any display", {0, 0, 2400, 1400, false}, {0, 0, 1920, 1080, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::fitOnDisplay(c.remembered, displays), c.opened) << c.what;
    EXPECT_EQ(engine::fitOnDisplay(cases[1].remembered, {}), cases[1].remembered);  // no displays known

    // The program opens a remembered window so, and --window no larger than the largest display.
    AppFixture app;
    engine::DataFolder folder(app.data);
    ASSERT_TRUE(engine::writeWindowSettings(folder, {WindowPlacement{700, 300, 600, 700, false}, true}));
    EXPECT_EQ(run(app), (WindowPlacement{424, 68, 600, 700, false}));
    std::filesystem::remove(folder.pathOf(engine::kWindowSettingsFile));
    app.options.windowWidth = app.options.windowHeight = 16384;
    app.options.windowSizeGiven = true;
    const WindowPlacement huge = run(app);
    EXPECT_EQ(std::make_pair(huge.width, huge.height), std::make_pair(1024, 768));
}

TEST(WindowSettings, TheFirstWindowOfAllFitsAShortDisplayInItsOwnShape) {
    struct Case {
        const char* what;
        engine::DisplayArea display;
        int width, height;
    } cases[] = {
        {"a tall display holds it as it is", {0, 0, 1920, 1200}, 540, 960},
        {"a laptop's 768 lines, panel taken", {0, 0, 1366, 740}, 374, 666},
        {"a narrow, short display", {0, 0, 300, 400}, 202, 360},
    };
    for (const Case& c : cases) {
        int width = 540, height = 960;
        engine::fitFirstWindow(width, height, {c.display});
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << c.what;
    }
    int width = 540, height = 960;
    engine::fitFirstWindow(width, height, {});  // no displays known
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(540, 960));

    // The program's own first window on the offscreen driver's 1024 x 768 display.
    AppFixture app;
    const WindowPlacement first = run(app);
    EXPECT_EQ(std::make_pair(first.width, first.height), std::make_pair(388, 691));
}
