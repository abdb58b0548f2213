// The leaderboard screen played as a player does, with an online leaderboard set: the online
// board of the mode shown lists the server's verified runs best first, and choosing one
// downloads its replay into the data folder (a headless run keeps it there; a window would
// play it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/services/online_client.h"
#include "tests/play/run_game.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// Home, Rankings, Leaderboards.
constexpr const char* kToTheBoard =
    "30 key_down Enter\n31 key_up Enter\n70 key_down Right\n71 key_up Right\n100 key_down Right\n"
    "101 key_up Right\n130 key_down Down\n131 key_up Down\n140 key_down Down\n141 key_up Down\n"
    "150 key_down Down\n151 key_up Down\n160 key_down Right\n161 key_up Right\n190 key_down Down\n"
    "191 key_up Down\n200 key_down Enter\n201 key_up Enter\n";
// Up to the last online row and choose it. A headless run plays a frame in a tenth of a
// millisecond while the board and the replay come over the network on their own thread: many
// frames are left for each, so that a loaded machine still has them in time.
constexpr const char* kChooseTheLastRow =
    "20000 key_down Up\n20001 key_up Up\n20010 key_down Enter\n20011 key_up Enter\n";
constexpr const char* kFrames = "40000";

TEST(OnlineBoard, ListsTheServersRunsAndDownloadsTheOneChosen) {
    const std::string db =
        (fs::temp_directory_path() / ("quorvane-board-" + std::to_string(getpid()) + ".db")).string();
    fs::remove(db);
    ServerProcess server({"--db", "sqlite:" + db});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    // Two runs in Endless from the ship sitting still: the better one first.
    RecordedRun runs[] = {sittingRun(31), sittingRun(32)};
    if (runs[0].score < runs[1].score) std::swap(runs[0], runs[1]);
    ASSERT_NE(runs[0].score, runs[1].score);
    std::string ids[2];
    for (int i = 0; i < 2; ++i) {
        ids[i] =
            submit(client, runs[i].replay, i == 0 ? "First" : "Second", runs[i].score).body.value("id", "");
        ASSERT_EQ(waitForVerdict(client, ids[i]).value("status", ""), "verified");
    }

    const std::string data = freshDataDir();
    std::ofstream(data + "/Save Data.json")
        << R"({"isFirstPlay":false,"gameSettings":{"language":1},"onlineSettings":{"address":"http://127.0.0.1:)"
        << server.port() << R"(","playerName":"Ann"}})";
    std::ofstream(data + "/board.input") << kToTheBoard
                                         // Endless is two boards on from Normal.
                                         << "210 key_down Left\n211 key_up Left\n"
                                         << kChooseTheLastRow;
    GameRun run =
        runGame({"--headless", "--frames", kFrames, "--data-dir", data, "--input", data + "/board.input"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& texts = run.summary["texts"];
    auto shown = [&](const std::string& piece) {
        for (const auto& t : texts)
            if (t.get<std::string>().find(piece) != std::string::npos) return t.get<std::string>();
        return std::string();
    };
    EXPECT_NE(shown("Leaderboard: Endless"), "") << texts.dump();
    EXPECT_EQ(shown("First").rfind("1. ", 0), 0u) << texts.dump();
    EXPECT_EQ(shown("Second").rfind("2. ", 0), 0u) << texts.dump();
    EXPECT_NE(shown("kept in the data folder"), "") << texts.dump();

    // The last row (the second run) was chosen: its replay, as the server has it.
    std::ifstream in(data + "/replays/online-" + ids[1] + ".qvr", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), runs[1].replay);
    server.stop();
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(db + end);
    fs::remove_all(data);
}

// A server that answers a board of the wrong shape (a stranger's server, or a broken one)
// crashes nothing: the rows that can be read are shown with what they hold, the rest left out.
TEST(OnlineBoard, AnAnswerOfTheWrongShapeShowsWhatCanBeRead) {
    httplib::Server stranger;
    stranger.Get("/v1/leaderboards/normal", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"runs": [{"rank": "one", "score": 5, "player": 7, "ship": 1e9, "id": null},
                                     3, {"rank": 2, "score": 4, "player": "Bo", "ship": 99999999999}]})",
                        "application/json");
    });
    const int port = stranger.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { stranger.listen_after_bind(); });
    game::OnlineSettings settings;
    settings.address = "http://127.0.0.1:" + std::to_string(port);
    settings.playerName = "Ann";
    game::OnlineClient online;
    online.FetchBoard(settings, "normal");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (online.BoardNamed("normal").state == game::OnlineClient::Board::State::Loading &&
           std::chrono::steady_clock::now() < deadline) {
        online.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stranger.stop();
    serving.join();
    const game::OnlineClient::Board& board = online.BoardNamed("normal");
    ASSERT_EQ(board.state, game::OnlineClient::Board::State::Shown) << board.error;
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[0].rank, 0);  // not a number: none
    EXPECT_EQ(board.rows[0].score, 5);
    EXPECT_EQ(board.rows[0].player, "");
    EXPECT_EQ(board.rows[0].id, "");
    EXPECT_EQ(board.rows[1].player, "Bo");
    EXPECT_EQ(board.rows[1].ship, 99);  // no ship of ours: shown as none
}

}  // namespace
