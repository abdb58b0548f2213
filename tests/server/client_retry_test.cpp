// The game as the online leaderboard's client, played headless: a run that ends while the
// server is down is kept in the data folder and sent at the next start; without an address
// nothing is kept or sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/play/run_game.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Kept(const std::string& data) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data + "/online-outbox", ec)) files.push_back(e.path());
    return files;
}

// A save file that sends runs to `address` as Ann.
void WriteSettings(const std::string& data, const std::string& address) {
    std::ofstream(data + "/Save Data.json")
        << R"({"isFirstPlay":false,"onlineSettings":{"address":")" << address << R"(","playerName":"Ann"}})";
}

// A run that ends in a game over (the ship sits and fires in Endless) and then the title's
// result, which posts it.
GameRun PlayToTheResult(const std::string& data) {
    const std::string script = data + "/sit.input";
    std::ofstream(script) << "30 key_down Space\n31 key_up Space\n40 key_down Space\n";
    return runGame({"--headless", "--scene", "Main", "--mode", "Endless", "--seed", "5", "--input", script,
                    "--frames", "6000", "--data-dir", data});
}

TEST(OnlineClient, ARunThatEndsWhileTheServerIsDownIsSentAtTheNextStart) {
    const std::string data = freshDataDir();
    const int port = freePort();
    WriteSettings(data, "http://127.0.0.1:" + std::to_string(port));
    GameRun first = PlayToTheResult(data);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(first.summary.value("menu", ""), "Result") << first.output;
    const int64_t score = first.summary.value("score", int64_t(0));
    ASSERT_EQ(Kept(data).size(), 1u) << first.output;

    const std::string db =
        (fs::temp_directory_path() / ("quorvane-client-" + std::to_string(getpid()) + ".db")).string();
    fs::remove(db);
    ServerProcess server({"--db", "sqlite:" + db, "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(server.running()) << server.startLine();
    GameRun second = runGame({"--headless", "--frames", "120", "--data-dir", data});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(Kept(data).empty()) << second.output;

    httplib::Client client = server.client();
    Answer board;
    for (int tries = 0; tries < 100; ++tries) {
        board = get(client, "/v1/leaderboards/endless");
        if (!board.body["runs"].empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(board.body["runs"].size(), 1u) << board.body.dump();
    EXPECT_EQ(board.body["runs"][0]["player"], "Ann");
    EXPECT_EQ(board.body["runs"][0]["score"], score);

    // Sent once: a third start has nothing to send.
    GameRun third = runGame({"--headless", "--frames", "60", "--data-dir", data});
    EXPECT_EQ(third.exitCode, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(get(client, "/v1/leaderboards/endless").body["runs"].size(), 1u);
    server.stop();
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(db + end);
    fs::remove_all(data);
}

TEST(OnlineClient, WithoutAnAddressNothingIsKeptOrSent) {
    const std::string data = freshDataDir();
    WriteSettings(data, "");
    GameRun run = PlayToTheResult(data);
    ASSERT_EQ(run.summary.value("menu", ""), "Result") << run.output;
    EXPECT_FALSE(fs::exists(data + "/online-outbox"));
    fs::remove_all(data);
}

}  // namespace
