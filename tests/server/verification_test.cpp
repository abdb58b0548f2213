// A run recorded by the game, posted to the server, played again by the server's worker and
// ranked with the score the game reported, on each store.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/store.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// Recorded once for every test of this program.
const RecordedRun& TheBotRun() {
    // A function's static is made on the first call, so a program run with a filter that leaves
    // out the bot test does not pay for this long recording.
    static const RecordedRun run = botRun();
    return run;
}

PostgresCluster* ThePostgres(std::string* whyNot) {
    static std::string why;
    // Started once, on first use, and stopped when the program exits. A failure is remembered too:
    // later callers get null and the same reason without another attempt.
    static std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&why);
    *whyNot = why;
    return cluster.get();
}

class Verification : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            // The pid in the name keeps test programs running side by side apart; the removal
            // below clears a file left by an earlier process with the same pid.
            db_ = "sqlite:" +
                  (fs::temp_directory_path() / ("quorvane-scores-" + std::to_string(getpid()) + ".db"))
                      .string();
            fs::remove(db_.substr(7));
        } else {
            std::string whyNot;
            PostgresCluster* cluster = ThePostgres(&whyNot);
            if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster for this test: " << whyNot;
            // A new database for each test, so the boards start empty and the exact row counts and
            // ranks below hold.
            db_ = cluster->freshDatabase();
        }
    }
    void TearDown() override {
        // Also runs after a skipped SetUp, when db_ is empty and nothing matches. substr(7) drops
        // "sqlite:", and the two suffixes are the side files SQLite keeps in write-ahead mode.
        if (db_.rfind("sqlite:", 0) == 0)
            for (const char* end : {"", "-wal", "-shm"}) fs::remove(db_.substr(7) + end);
    }
    std::string db_;
};

TEST_P(Verification, ABotRunIsRankedWithTheScoreTheGameReportedAndItsReplayServed) {
    const RecordedRun& bot = TheBotRun();
    ASSERT_TRUE(bot.summary.value("ranked", false)) << bot.summary.dump();
    ASSERT_GT(bot.score, 0);
    // On another board, so both runs can be first on their own and neither disturbs the other's
    // row count.
    const RecordedRun lower = sittingRun(7);  // a game over in Endless: another board
    ServerProcess server({"--db", db_, "--workers", "2"});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();

    Answer posted = submit(client, bot.replay, "Ann", bot.score);
    ASSERT_EQ(posted.status, 202) << posted.body.dump();
    EXPECT_EQ(posted.body.value("status", ""), "pending");
    const std::string id = posted.body.value("id", "");
    Answer other = submit(client, lower.replay, "Bo", lower.score);
    ASSERT_EQ(other.status, 202) << other.body.dump();

    nlohmann::json run = waitForVerdict(client, id);
    ASSERT_EQ(run.value("status", ""), "verified") << run.dump();
    EXPECT_EQ(run["score"], bot.score);
    EXPECT_EQ(run["mode"], "Hard");
    EXPECT_EQ(run["board"], "hard");
    EXPECT_EQ(run["rank"], 1);
    EXPECT_EQ(run["ship"], 0);
    EXPECT_EQ(run["seed"], 3);
    EXPECT_EQ(run["player"], "Ann");
    // Waited for as well, because the endless board is read further down and would lack Bo's row
    // while this run is pending.
    EXPECT_EQ(waitForVerdict(client, other.body.value("id", "")).value("status", ""), "verified");

    Answer board = get(client, "/v1/leaderboards/hard?limit=5");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["runs"].size(), 1u) << board.body.dump();
    const nlohmann::json& row = board.body["runs"][0];
    EXPECT_EQ(row["rank"], 1);
    EXPECT_EQ(row["score"], bot.score);
    EXPECT_EQ(row["player"], "Ann");
    EXPECT_EQ(row["ship"], 0);
    EXPECT_EQ(row["seed"], 3);
    EXPECT_EQ(row["replay"], "/v1/runs/" + id + "/replay");
    EXPECT_EQ(get(client, "/v1/leaderboards/endless").body["runs"][0]["player"], "Bo");

    // The path comes from the board's own row, which checks that the link a client would follow
    // really leads to the posted bytes.
    auto replay = client.Get(row["replay"].get<std::string>().c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->body, bot.replay);

    // The same file again is the same run; nothing new is queued.
    Answer again = submit(client, bot.replay, "Cy", bot.score);
    // Posted under another name, yet the answer carries the first id and is already verified: the
    // file decides which run it is, not the player.
    EXPECT_EQ(again.status, 202);
    EXPECT_EQ(again.body.value("id", ""), id);
    EXPECT_EQ(again.body.value("status", ""), "verified");
    EXPECT_EQ(server.stop(), 0);

    // What the server kept outlives it: a new process on the same store answers the same.
    ServerProcess later({"--db", db_, "--workers", "0"});
    httplib::Client laterClient = later.client();
    EXPECT_EQ(get(laterClient, "/v1/runs/" + id).body["rank"], 1);
    // The store is read directly, past the server. Two attempts for two verified runs show that
    // the repeated post was not played again.
    const server::Store::Counts counts = server::openStore(db_)->counts();
    EXPECT_EQ(counts.verified, 2);
    EXPECT_EQ(counts.attempts, 2);
}

// The same play in a file that differs only where the game does not read (a comment) is the
// same run: ranked once.
TEST_P(Verification, TheSamePlayInAnotherFileIsRankedOnce) {
    const RecordedRun run = sittingRun(11);
    ServerProcess server({"--db", db_});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    const std::string first = submit(client, run.replay, "Ann", run.score).body.value("id", "");
    ASSERT_EQ(waitForVerdict(client, first).value("status", ""), "verified");
    Answer copy = submit(client, "# my best\n" + run.replay, "Ann", run.score);
    ASSERT_EQ(copy.status, 202);
    // The added comment line changes the file, so it gets an id of its own and is queued; the copy
    // is only recognised when its verdict is given, and the reason then names the first run's id.
    ASSERT_NE(copy.body.value("id", ""), first);
    nlohmann::json verdict = waitForVerdict(client, copy.body.value("id", ""));
    EXPECT_EQ(verdict.value("status", ""), "rejected");
    EXPECT_NE(verdict.value("reason", "").find(first), std::string::npos) << verdict.dump();
    EXPECT_EQ(get(client, "/v1/leaderboards/endless").body["runs"].size(), 1u);
}

// A daily run goes on its day's board, and on no other.
TEST_P(Verification, ADailyRunIsRankedOnItsDaysBoard) {
    const RecordedRun run = dailyRun();
    ASSERT_TRUE(run.summary.value("ranked", false)) << run.summary.dump();
    ASSERT_TRUE(run.summary["daily"].is_string()) << run.summary.dump();
    // The day is taken from the recording, not from the test's clock, so a run recorded just
    // before midnight still finds its board. A day of "20270101" gives "daily-20270101".
    const std::string board = "daily-" + run.summary["daily"].get<std::string>();
    ServerProcess server({"--db", db_});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    const std::string id = submit(client, run.replay, "Ann", run.score).body.value("id", "");
    const nlohmann::json verdict = waitForVerdict(client, id);
    ASSERT_EQ(verdict.value("status", ""), "verified") << verdict.dump();
    EXPECT_EQ(verdict["board"], board);
    EXPECT_EQ(verdict["mode"], "Normal");
    // A missing seed falls back to -1 and fails the check.
    EXPECT_GT(verdict.value("seed", int64_t(-1)), 0);  // the day's, as the game played it
    EXPECT_EQ(verdict["rank"], 1);
    const nlohmann::json days = get(client, "/v1/leaderboards/" + board).body;
    ASSERT_EQ(days["runs"].size(), 1u) << days.dump();
    EXPECT_EQ(days["runs"][0]["score"], run.score);
    // The mode is Normal, but a daily run must not show up on the ordinary board of that mode.
    EXPECT_TRUE(get(client, "/v1/leaderboards/normal").body["runs"].empty());
}

// The parameter doubles as the test's name suffix, so it may hold only letters, digits and
// underscores. SetUp compares against "sqlite" and takes any other value as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Stores, Verification, testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
