// `cmake --install` into a fresh prefix: every file in its freedesktop place, and the installed
// program runs from its own content with nothing in the user's folder beforehand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/files.h"
#include "tests/play/run_game.h"
#include "tests/png_size.h"

namespace fs = std::filesystem;

TEST(Install, EveryFileInItsPlaceAndTheInstalledProgramRunsFromItsOwnContent) {
    const std::string root = freshDataDir(), prefix = root + "/prefix", home = root + "/home";
    GameRun install = runCommand({QV_CMAKE_COMMAND, "--install", QV_BINARY_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string id = "org.quorvane.Quorvane",
                      desktop = prefix + "/share/applications/" + id + ".desktop";
    EXPECT_NE(fs::status(prefix + "/bin/quorvane").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/quorvane/content/scenes/Main.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/metainfo/" + id + ".metainfo.xml"));
    for (int size : {48, 128, 256}) {
        std::string icon = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/" + id + ".png";
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
    std::string entry = engine::readWholeFile(desktop).value_or("");
    EXPECT_NE(entry.find("\nExec=quorvane\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + id + "\n"), std::string::npos) << entry;
    GameRun checked = runCommand({"desktop-file-validate", desktop});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    checked = runCommand({"appstreamcli", "validate-tree", "--no-net", prefix});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // Started by name from PATH, as a menu entry starts it, with an empty home.
    fs::create_directories(home);
    GameRun run = runCommand({"env", "-u", "XDG_DATA_HOME", "HOME=" + home,
                              "PATH=" + prefix + "/bin:" + std::getenv("PATH"), "quorvane", "--headless",
                              "--scene", "Main", "--frames", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["state"], "TapToStart");
    auto logOf = [](const std::string& dataDir) {
        std::ifstream in(dataDir + "/last-run.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The log file has it (plain lines are not echoed on stderr).
    EXPECT_NE(logOf(home + "/.local/share/quorvane")
                  .find(" content from \"" + prefix + "/share/quorvane/content\"\n"),
              std::string::npos)
        << run.output;

    // Started through a link elsewhere, as /usr/games links do.
    fs::create_directories(root + "/games");
    fs::create_symlink(prefix + "/bin/quorvane", root + "/games/quorvane");
    run = runCommand({root + "/games/quorvane", "--headless", "--frames", "3", "--data-dir", root + "/data"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(logOf(root + "/data").find(" content from \"" + prefix + "/share/quorvane/content\"\n"),
              std::string::npos)
        << run.output;
    fs::remove_all(root);  // a whole program's worth
}
