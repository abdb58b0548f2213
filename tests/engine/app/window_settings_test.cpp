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
    const WindowSettings left{WindowPlacement{30, 40, 600, 900, false}, false};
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
    const WindowSettings fullscreen{WindowPlacement{30, 40, 600, 900, true}, true};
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
    // The program starts as on a first run and leaves a good file.
    EXPECT_EQ(run(app).width, 540);
    EXPECT_EQ(engine::readWindowSettings(folder, app.messages).window->height, 960);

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
