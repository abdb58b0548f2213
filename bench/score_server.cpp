// The score server on loopback: 1,000 submissions (half good runs, half replays edited after
// they were recorded) sent at a steady rate to two server processes that share one PostgreSQL
// database (a cluster of the benchmark's own), two verification workers each. Reports:
//  - lost: submissions with no verdict once the queue is empty (must be 0);
//  - edited_accepted: edited replays that were ranked (must be 0); good_rejected likewise;
//  - runs_per_cpu_second: verdicts per second of CPU the verifying children and the servers
//    used (runs a second a core);
//  - runs_per_second: verdicts per second of wall-clock time with the four workers;
//  - p50_s, p99_s: seconds from a submission's arrival to its verdict, as the store records;
//  - row_bytes, replay_bytes: a run's row in the database with its indexes, and a verified
//    run's replay as the database keeps it;
// VerifyAWholeRun: one run the bot flies through Hard to its final clear, verified by the
// server's verifier in a child process: the child's CPU per run and per minute of play, to
// scale to runs of any length.
// QV_BENCH_SUBMISSIONS (default 1000) and QV_BENCH_RATE (submissions a second, default 10)
// change the load.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <pqxx/pqxx>

#include "server/store.h"
#include "server/verifier.h"
#include "tests/server/server_fixture.h"

namespace {

using namespace servertest;
using Clock = std::chrono::steady_clock;

int envNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// CPU seconds of a process and of the children it has waited for (/proc/PID/stat).
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> f((std::istream_iterator<std::string>(fields)),
                               std::istream_iterator<std::string>());
    if (f.size() < 15) return 0;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    // utime, stime, cutime, cstime are fields 14 to 17 of the whole line, 12 to 15 here.
    return (std::stod(f[11]) + std::stod(f[12]) + std::stod(f[13]) + std::stod(f[14])) / tick;
}

// Each edit makes a replay that no longer plays as recorded, in a different place.
std::string edited(const std::string& replay, int kind) {
    std::string out = replay;
    switch (kind % 3) {
        case 0:  // an input a frame late
            out.replace(out.find("40 key_down Space"), 17, "41 key_down Space");
            break;
        case 1: {  // a stored hash
            size_t at = out.find(" hash ") + 6;
            out[at] = out[at] == '0' ? '1' : '0';
            break;
        }
        default: {  // the seed in the header
            size_t at = out.find("\"seed\":") + 7;
            out.insert(at, "1");
            break;
        }
    }
    return out;
}

void ScoreServer(benchmark::State& state) {
    const int submissions = envNumber("QV_BENCH_SUBMISSIONS", 1000);
    const int rate = envNumber("QV_BENCH_RATE", 10);
    std::string whyNot;
    std::unique_ptr<PostgresCluster> cluster = PostgresCluster::start(&whyNot);
    if (!cluster) {
        state.SkipWithError(("no PostgreSQL cluster: " + whyNot).c_str());
        for (auto _ : state) {
        }
        return;
    }
    const std::string db = cluster->freshDatabase();

    // Good runs of different seeds, recorded four at a time.
    const int good = (submissions + 1) / 2;
    std::vector<RecordedRun> runs(static_cast<size_t>(good));
    std::atomic<int> next{0};
    std::vector<std::thread> recorders;
    for (int t = 0; t < 4; ++t)
        recorders.emplace_back([&] {
            for (int i = next++; i < good; i = next++) runs[static_cast<size_t>(i)] = sittingRun(1000 + i);
        });
    for (auto& t : recorders) t.join();
    long playedFrames = 0;
    for (const RecordedRun& r : runs) {
        if (!r.summary.is_object() || !r.summary.value("ranked", false)) {
            fprintf(stderr, "%s\n", r.output.c_str());
            state.SkipWithError("a recorded run did not end in a game over");
            for (auto _ : state) {
            }
            return;
        }
        playedFrames += std::stol(r.replay.substr(r.replay.rfind("\nend ") + 5));
    }

    for (auto _ : state) {
        ServerProcess a({"--db", db, "--workers", "2", "--per-minute", "1000000"});
        ServerProcess b({"--db", db, "--workers", "2", "--per-minute", "1000000"});
        if (!a.running() || !b.running()) {
            state.SkipWithError("a server did not start");
            break;
        }
        httplib::Client clients[] = {a.client(), b.client()};
        struct Sent {
            std::string id;
            bool good;
        };
        std::vector<Sent> sent;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < submissions; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1000000LL * i / rate));
            const RecordedRun& run = runs[static_cast<size_t>(i / 2)];
            const bool isGood = i % 2 == 0;
            Answer posted = submit(clients[i % 2], isGood ? run.replay : edited(run.replay, i / 2),
                                   "P" + std::to_string(i), run.score);
            if (posted.status == 202) sent.push_back({posted.body.value("id", ""), isGood});
        }
        std::unique_ptr<server::Store> store = server::openStore(db);
        while (store->counts().pending > 0 && Clock::now() - start < std::chrono::minutes(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        double serverCpu = 0;
        for (pid_t pid : {a.pid(), b.pid()}) serverCpu += cpuSeconds(pid);

        int lost = submissions - static_cast<int>(sent.size()), editedAccepted = 0, goodRejected = 0;
        std::vector<double> latencies;
        for (const Sent& s : sent) {
            std::optional<server::RunRecord> r = store->run(s.id);
            if (!r || r->status == "pending" || !r->verifiedAt) {
                ++lost;
                continue;
            }
            if (!s.good && r->status == "verified") ++editedAccepted;
            if (s.good && r->status != "verified") ++goodRejected;
            latencies.push_back(static_cast<double>(*r->verifiedAt - r->submittedAt) / 1000.0);
        }
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            return latencies.empty()
                       ? 0.0
                       : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
        };
        state.counters["lost"] = lost;
        state.counters["edited_accepted"] = editedAccepted;
        state.counters["good_rejected"] = goodRejected;
        state.counters["runs_per_cpu_second"] = static_cast<double>(latencies.size()) / serverCpu;
        state.counters["runs_per_second"] = static_cast<double>(latencies.size()) / wall;
        state.counters["p50_s"] = at(0.5);
        state.counters["p99_s"] = at(0.99);
        state.counters["wall_s"] = wall;
        state.counters["minutes_of_good_play"] = static_cast<double>(playedFrames) / 3600.0;
        // What the runs take in the database: a row with its indexes, and a kept replay (the
        // verified runs keep theirs, as PostgreSQL stores it, compressed).
        pqxx::connection connection(db);
        pqxx::work w(connection);
        const pqxx::row size = w.exec1(
            "SELECT pg_total_relation_size('runs'), COALESCE(SUM(pg_column_size(replay)), 0), COUNT(*), "
            "COUNT(replay) FROM runs");
        const double total = size[0].as<double>(), replays = size[1].as<double>();
        state.counters["row_bytes"] = (total - replays) / std::max(1.0, size[2].as<double>());
        state.counters["replay_bytes"] = replays / std::max(1.0, size[3].as<double>());
    }
}
void VerifyAWholeRun(benchmark::State& state) {
    const RecordedRun run = botRun();
    const long frames = std::stol(run.replay.substr(run.replay.rfind("\nend ") + 5));
    server::Verifier verifier({.game = std::string(QV_BINARY_DIR) + "/quorvane"});
    double cpu = 0;
    int accepted = 0, count = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        accepted += verifier.verify(run.replay, run.score).kind == server::Verdict::Kind::Accepted;
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        cpu += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
               seconds(before.ru_stime);
        ++count;
    }
    state.counters["accepted"] = accepted;
    state.counters["cpu_s_per_run"] = cpu / count;
    state.counters["minutes_of_play"] = static_cast<double>(frames) / 3600.0;
    state.counters["cpu_ms_per_minute_of_play"] =
        cpu / count * 1000.0 / (static_cast<double>(frames) / 3600.0);
}
BENCHMARK(VerifyAWholeRun)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK(ScoreServer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
