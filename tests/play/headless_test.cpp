/*
 * Starts the built program through runGame and judges it by what comes back: the exit code, the
 * text it printed and the JSON summary parsed from the last line of that text. Screenshots are
 * checked on disk, by reading the PNG header directly. Input scripts and pictures go into folders
 * from freshDataDir, so one test does not see what another left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/play/run_game.h"

TEST(Headless, RunsFramesAndPrintsTheSummaryLine) {
    auto run = runGame({"--headless", "--frames", "120"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["frames"], 120);
    EXPECT_EQ(run.summary["scene"], "Title");
    // Headless frames advance by a fixed 1/60 s, so 120 of them make 2.0 s.
    EXPECT_NEAR(run.summary["time"].get<double>(), 2.0, 1e-3);
}

TEST(Headless, BadCommandLinesExitWithTwo) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames", "ten"},
                                          {"--warp"},
                                          {"--scene", "Nope", "--headless"},
                                          {"--quality", "Ultra", "--headless"}}) {
        auto run = runGame(args);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("quorvane: "), std::string::npos);
    }
}

TEST(Headless, ScreenshotIsAPngOfTheDesignSize) {
    std::string path = freshDataDir() + "/shot.png";
    auto run = runGame({"--headless", "--frames", "3", "--screenshot", path});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    // Byte 0 of a PNG is a non-ASCII marker, so the letters start at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // PNG stores numbers with the high byte first, with the width at byte 16 and the height at
    // byte 20. A width of 540 is the bytes 0, 0, 2, 28: 2 * 256 + 28.
    auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
}

// Headless frames are not drawn unless a screenshot asks for the last one; either way the
// run is the same.
TEST(Headless, AScreenshotChangesNothingOfTheRun) {
    std::string dir = freshDataDir();
    std::string script = dir + "/input.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("30 key_down Space\n31 key_up Space\n40 key_down Space\n60 key_down Left\n90 key_up Left\n",
               f);
    std::fclose(f);
    const std::vector<std::string> args{"--headless", "--scene", "Sandbox", "--frames",
                                        "300",        "--input", script};
    // No --data-dir in args, so the two runs get separate empty folders.
    auto plain = runGame(args);
    auto shot = args;
    shot.insert(shot.end(), {"--screenshot", dir + "/shot.png"});
    auto drawn = runGame(shot);
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
    ASSERT_TRUE(plain.summary.is_object()) << plain.output;
    EXPECT_GT(plain.summary["bullets"].get<int>(), 0);
    EXPECT_EQ(plain.summary.dump(), drawn.summary.dump());
    EXPECT_TRUE(std::filesystem::file_size(dir + "/shot.png") > 0);
}
