#include <gtest/gtest.h>

#include <cstdio>

#include "tests/play/run_game.h"

TEST(Headless, RunsFramesAndPrintsTheSummaryLine) {
    auto run = runGame({"--headless", "--frames", "120"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.summary["frames"], 120);
    EXPECT_EQ(run.summary["scene"], "Title");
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
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
    EXPECT_EQ(be32(16), 540);
    EXPECT_EQ(be32(20), 960);
}
