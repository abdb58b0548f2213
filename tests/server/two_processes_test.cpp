// Two server processes on one PostgreSQL database share the queue: every run of a batch gets
// one verdict, none is taken twice, none is lost, and both take part.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/store.h"
#include "tests/server/server_fixture.h"

using namespace servertest;

namespace {

TEST(TwoProcesses, ShareTheQueueWithNoRunVerifiedTwiceOrLost) {
    std::string whyNot;
    std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&whyNot);
    if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster for this test: " << whyNot;
    const std::string db = cluster->freshDatabase();

    // Short runs of different seeds, each also with its last input taken out (it then no
    // longer plays as recorded).
    std::vector<RecordedRun> runs;
    for (int seed = 20; seed < (kSlowBuild ? 23 : 28); ++seed) runs.push_back(sittingRun(seed));
    ServerProcess a({"--db", db, "--workers", "2"}), b({"--db", db, "--workers", "2"});
    ASSERT_TRUE(a.running()) << a.startLine();
    ASSERT_TRUE(b.running()) << b.startLine();
    httplib::Client clients[] = {a.client(), b.client()};

    struct Sent {
        std::string id;
        bool good;
    };
    std::vector<Sent> sent;
    for (size_t i = 0; i < runs.size(); ++i) {
        const RecordedRun& run = runs[i];
        ASSERT_TRUE(run.summary.value("ranked", false)) << run.summary.dump();
        std::string edited = run.replay;
        edited.replace(edited.find("40 key_down Space"), 17, "41 key_down Space");
        for (auto [body, good] : {std::pair{run.replay, true}, std::pair{edited, false}}) {
            Answer posted = submit(clients[sent.size() % 2], body, "P" + std::to_string(i), run.score);
            ASSERT_EQ(posted.status, 202) << posted.body.dump();
            sent.push_back({posted.body.value("id", ""), good});
        }
    }
    for (const Sent& s : sent) {
        nlohmann::json verdict = waitForVerdict(clients[0], s.id);
        EXPECT_EQ(verdict.value("status", ""), s.good ? "verified" : "rejected") << verdict.dump();
    }
    const server::Store::Counts counts = server::openStore(db)->counts();
    EXPECT_EQ(counts.pending, 0);
    EXPECT_EQ(counts.verified, static_cast<int64_t>(runs.size()));
    EXPECT_EQ(counts.rejected, static_cast<int64_t>(runs.size()));
    EXPECT_EQ(counts.attempts, static_cast<int64_t>(sent.size()));  // each taken once
    // Both processes gave verdicts (their workers are named host:process:worker).
    std::set<std::string> processes;
    for (const std::string& w : counts.workers) processes.insert(w.substr(0, w.rfind(':')));
    EXPECT_EQ(processes.size(), 2u);
    EXPECT_EQ(get(clients[1], "/v1/leaderboards/endless?limit=100").body["runs"].size(), runs.size());
}

// A process that stops in the middle of a verification gives its run back; the other one
// plays it and gives the verdict.
TEST(TwoProcesses, ARunHeldByAProcessThatStopsIsVerifiedByTheOther) {
    std::string whyNot;
    std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&whyNot);
    if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster for this test: " << whyNot;
    const std::string db = cluster->freshDatabase();
    // Long enough to be stopped in the middle.
    const RecordedRun run = unendedBotRun(kSlowBuild ? 3000 : 20000);
    ServerProcess first({"--db", db});
    ASSERT_TRUE(first.running()) << first.startLine();
    httplib::Client client = first.client();
    const std::string id = submit(client, run.replay, "Ann", run.score).body.value("id", "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(first.stop(), 0);
    ServerProcess second({"--db", db});
    httplib::Client other = second.client();
    // The run has not ended, so it does not rank: what counts is that it got its verdict.
    const nlohmann::json verdict = waitForVerdict(other, id);
    EXPECT_EQ(verdict.value("status", ""), "rejected");
    EXPECT_NE(verdict.value("reason", "").find("does not rank"), std::string::npos) << verdict.dump();
    EXPECT_EQ(server::openStore(db)->counts().attempts, 2);  // the first was cut short
}

}  // namespace
