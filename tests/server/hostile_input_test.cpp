// Submissions that must not rank: each gets a 4xx with its reason at the door, or is taken
// and then rejected by the worker; nothing is stored but the rejection, and the server goes
// on serving.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "server/store.h"
#include "tests/server/server_fixture.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// The replay with the line that starts with `prefix` made `line`.
std::string withLine(const std::string& replay, const std::string& prefix, const std::string& line) {
    std::string out;
    size_t at = 0;
    bool done = false;
    // Goes line by line and changes only the first line that starts with the prefix. If none does,
    // the lines come back as they were, and the case that relied on the change fails because the
    // server accepts the run.
    while (at < replay.size()) {
        size_t end = replay.find('\n', at);
        if (end == std::string::npos) end = replay.size();
        std::string current = replay.substr(at, end - at);
        // Steps over the newline. After a last line without one this is past the size, which ends
        // the loop.
        at = end + 1;
        if (!done && current.rfind(prefix, 0) == 0) {
            done = true;
            if (line.empty()) continue;  // taken out
            current = line;
        }
        // The newline is put back after each line, so a replay that lacked a final one gains it.
        out += current + "\n";
    }
    return out;
}

// Lets `edit` change the parsed JSON of the header line and leaves the rest of the replay byte for
// byte. The replay must have a header line, and not as its first line, since the search includes
// the newline before it.
std::string withHeader(const std::string& replay, const std::function<void(nlohmann::json&)>& edit) {
    // The 8 skips the newline, the six letters of the word and the space, so `start` is the first
    // character of the JSON.
    const size_t start = replay.find("\nheader ") + 8;
    const size_t end = replay.find('\n', start);
    nlohmann::json header = nlohmann::json::parse(replay.substr(start, end - start));
    edit(header);
    // dump() without an indent writes no line breaks, so the header stays one line. The tail
    // begins at the old newline.
    return replay.substr(0, start) + header.dump() + replay.substr(end);
}

// The first hash line with its last digit changed.
std::string withHashEdited(const std::string& replay) {
    std::smatch m;
    std::regex_search(replay, m, std::regex("\\n(\\d+) hash ([0-9a-f]+)\\n"));
    std::string out = replay;
    // Group 2 is the hash, so its position plus its length less one is its last digit. The replay
    // must hold at least one hash line.
    const size_t digit = static_cast<size_t>(m.position(2) + m.length(2) - 1);
    // A hash ending in 0 now ends in 1, and one ending in any other digit ends in 0. The result
    // differs yet is still hexadecimal, so the door takes it and only playing the run shows the
    // mismatch.
    out[digit] = out[digit] == '0' ? '1' : '0';
    return out;
}

// The limit on one verification: a run that never ends meets it, every other case plays within
// it.
constexpr int kVerifySeconds = kSlowBuild ? 40 : 3;

// Recorded at the first call and kept for later ones, so a test run that selects other tests does
// not spend time on it.
const RecordedRun& TheRun() {
    static const RecordedRun run = sittingRun(5);
    return run;
}

// One row of the table below, filled by position, so the order of the fields matters. `body` makes
// the posted text from the good replay. A `score` of "none" sends the request without a score, and
// other text must be readable as a whole number.
struct Case {
    const char* what;
    std::function<std::string(const std::string&)> body;
    std::string name = "Ann";
    std::string score;  // empty: the run's own
    int status = 0;     // at the door
    std::string reason;
    std::string verdict = "";  // for a 202: the worker's ("rejected"), and `reason` is its reason
};

// Each case spoils one thing in a run that would otherwise rank, so the reason in the answer can
// be tied to that one change. The loop counts refusals at the door and runs taken, and the store's
// own counts must agree with both at the end.
TEST(HostileInput, EachIsRefusedWithItsReasonAndNothingButTheRejectionIsKept) {
    const RecordedRun& good = TheRun();
    // If the base run could not rank by itself, the cases would be refused for its fault and not
    // for theirs.
    ASSERT_TRUE(good.summary.value("ranked", false)) << good.summary.dump();
    const std::string score = std::to_string(good.score);
    // For the cases where the name or the claimed score is wrong and the replay is left as
    // recorded.
    auto keep = [](const std::string& r) { return r; };
    const std::vector<Case> cases = {
        {"over 8 MB", [](const std::string& r) { return r + std::string(8u << 20, '#'); }, "Ann", "", 413,
         "8 MB"},
        {"empty", [](const std::string&) { return std::string(); }, "Ann", "", 400, "empty"},
        {"not a replay", [](const std::string&) { return std::string("GIF89a hello"); }, "Ann", "", 400,
         "qvr 1"},
        {"not UTF-8", [](const std::string& r) { return r + "\xff\xfe"; }, "Ann", "", 400, "UTF-8"},
        {"a NUL byte", [](const std::string& r) { return std::string("qvr 1\n") + '\0' + r; }, "Ann", "", 400,
         "control byte"},
        {"cut short", [](const std::string& r) { return r.substr(0, r.rfind("\nend ") + 1); }, "Ann", "", 400,
         "no end line"},
        {"another format", [](const std::string& r) { return withLine(r, "qvr 1", "qvr 2"); }, "Ann", "", 400,
         "format"},
        {"another version", [](const std::string& r) { return withLine(r, "program ", "program 9.9.9"); },
         "Ann", "", 422, "version \"9.9.9\""},
        {"a header that is not JSON",
         [](const std::string& r) { return withLine(r, "header ", "header {oops"); }, "Ann", "", 400,
         "header"},
        {"a custom game",
         [](const std::string& r) {
             return withHeader(r, [](nlohmann::json& h) { h["game"]["customizedGame"] = true; });
         },
         "Ann", "", 422, "custom game"},
        {"an unhurtable run",
         [](const std::string& r) {
             return withHeader(r, [](nlohmann::json& h) { h["game"]["invulnerable"] = true; });
         },
         "Ann", "", 422, "takes no hits"},
        {"a later stage",
         [](const std::string& r) {
             return withHeader(r, [](nlohmann::json& h) { h["game"]["startStage"] = 3; });
         },
         "Ann", "", 422, "later stage"},
        {"a slower run",
         [](const std::string& r) {
             return withHeader(r, [](nlohmann::json& h) { h["game"]["gameSpeed"] = 50; });
         },
         "Ann", "", 422, "speed"},
        {"a practice",
         [](const std::string& r) {
             // The doubled braces make a JSON object, {"stage": 2}, and not a list.
             return withHeader(r, [](nlohmann::json& h) { h["game"]["practice"] = {{"stage", 2}}; });
         },
         "Ann", "", 422, "practice"},
        {"a daily run of no real day",
         [](const std::string& r) {
             // 2023 is no leap year, so its February ends on the 28th. The text has the right
             // eight digits, and only a calendar check can refuse it.
             return withHeader(r, [](nlohmann::json& h) { h["game"]["daily"] = "20230229"; });
         },
         "Ann", "", 400, "daily run's day"},
        {"the sandbox",
         [](const std::string& r) {
             // The scene stands at the top of the header, beside "game" and not inside it.
             return withHeader(r, [](nlohmann::json& h) { h["scene"] = "Sandbox"; });
         },
         "Ann", "", 422, "Sandbox"},
        {"a name with control characters", keep, "A\x1b[31mB", "", 400, "player name"},
        {"an empty name", keep, "", "", 400, "player name"},
        {"a name of 17 characters", keep, "abcdefghijklmnopq", "", 400, "player name"},
        {"a right-to-left override", keep,
         "\xe2\x80\xae"
         "Ann",
         "", 400, "player name"},
        {"no score", keep, "Ann", "none", 400, "score"},
        {"a negative score", keep, "Ann", "-5", 400, "score"},
        // Well formed: taken, then played and found out.
        {"a forged ship",
         [](const std::string& r) { return withHeader(r, [](nlohmann::json& h) { h["game"]["ship"] = 1; }); },
         "Ann", "", 202, "does not play as recorded", "rejected"},
        {"a forged seed",
         [](const std::string& r) { return withHeader(r, [](nlohmann::json& h) { h["game"]["seed"] = 8; }); },
         "Ann", "", 202, "does not play as recorded", "rejected"},
        {"an input taken out", [](const std::string& r) { return withLine(r, "40 key_down Space", ""); },
         "Ann", "", 202, "does not play as recorded", "rejected"},
        {"a hash edited", withHashEdited, "Ann", "", 202, "does not play as recorded", "rejected"},
        {"a higher score claimed", keep, "Ann", "99999999", 202, "not the 99999999 claimed", "rejected"},
        {"a run that never ends",
         [](const std::string& r) {
             // Takes out every hash line. Each match starts at the newline before the line and
             // leaves the one after it, so neighbouring hash lines all go and the other lines stay
             // apart.
             std::string body = std::regex_replace(r, std::regex("\\n\\d+ hash [0-9a-f]+"), "");
             // With the end moved this far out, the worker meets its time limit before it gets
             // there.
             return withLine(body, "end ", "end 2000000 0123456789abcdef");
         },
         "Ann", "", 202, "longer than " + std::to_string(kVerifySeconds) + " s", "rejected"},
    };

    const std::string file =
        (fs::temp_directory_path() / ("quorvane-hostile-" + std::to_string(getpid()) + ".db")).string();
    // The counts at the end are exact, so a store left by an earlier process with the same id
    // would spoil them.
    fs::remove(file);
    // The limit of 1000 a minute keeps the flood guard out of the way of the cases, which all come
    // from one address. The verification limit is the same constant that the last case expects in
    // its reason.
    ServerProcess server({"--db", "sqlite:" + file, "--workers", "4", "--verify-seconds",
                          std::to_string(kVerifySeconds), "--per-minute", "1000"});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    int64_t refused = 0, taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string claimed = c.score.empty() ? score : c.score;
        Answer a;
        // submit() takes the score as a number and cannot leave it out, so this request is built
        // by hand.
        if (claimed == "none") {
            auto res =
                client.Post(("/v1/runs?name=" + c.name).c_str(), good.replay, "application/octet-stream");
            ASSERT_TRUE(res);
            // With false as the last argument, a body that is not JSON gives a discarded value
            // instead of an exception.
            a = {res->status, nlohmann::json::parse(res->body, nullptr, false)};
        } else {
            a = submit(client, c.body(good.replay), c.name, std::stoll(claimed));
        }
        // Stops the test here, because a run refused against expectation has no id and the wait
        // below would be for nothing.
        ASSERT_EQ(a.status, c.status) << a.body.dump();
        if (c.status != 202) {
            EXPECT_NE(a.body.value("error", "").find(c.reason), std::string::npos) << a.body.dump();
            ++refused;
            continue;
        }
        ++taken;
        const std::string id = a.body.value("id", "");
        // The run that never ends uses up the whole verification limit before its verdict, so that
        // time is added to the wait: 63 s in all, or 100 s in a slow build.
        nlohmann::json verdict = waitForVerdict(client, id, 60 + kVerifySeconds);
        EXPECT_EQ(verdict.value("status", ""), c.verdict) << verdict.dump();
        EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos) << verdict.dump();
        // Indexing gives null for a missing key too, so the answer may leave the score out or send
        // it as null.
        EXPECT_TRUE(verdict["score"].is_null());
        EXPECT_EQ(get(client, "/v1/runs/" + id + "/replay").status, 404);  // its replay is not kept
    }
    // Nothing ranks, nothing is queued; the rejections are all that was kept.
    EXPECT_TRUE(get(client, "/v1/leaderboards/endless").body["runs"].empty());
    // Opens the same database file from the test while the server still runs, so the counts come
    // from what was stored and not from the server's answers.
    server::Store::Counts counts = server::openSqliteStore(file)->counts();
    EXPECT_EQ(counts.verified, 0);
    EXPECT_EQ(counts.pending, 0);
    // Two different counts: `rejected` is for runs that were taken and then failed in the worker,
    // 6 in this table, and `rejections` is for those turned away at the door, 22.
    EXPECT_EQ(counts.rejected, taken);
    EXPECT_EQ(counts.rejections, refused);

    // And it goes on serving: the good run ranks.
    Answer a = submit(client, good.replay, "Ann", good.score);
    ASSERT_EQ(a.status, 202);
    // The same replay was rejected above with a higher score claimed. That must not bar it when it
    // comes with its true score.
    EXPECT_EQ(waitForVerdict(client, a.body.value("id", "")).value("status", ""), "verified");
    EXPECT_EQ(server.stop(), 0);
    // SQLite can keep -wal and -shm files beside the database. Removing one that does not exist is
    // no error.
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(file + end);
}

// No run is posted here, so the server needs no workers, and each path must be settled by how it
// is parsed and looked up.
TEST(HostileInput, WhatNamesNoRunOrBoardFindsNothing) {
    ServerProcess server(
        {"--db",
         "sqlite:" +
             (fs::temp_directory_path() / ("quorvane-paths-" + std::to_string(getpid()) + ".db")).string(),
         "--workers", "0"});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    struct Probe {
        std::string path;
        int status;
    };
    // The escapes %2F, %20 and %3B stand for a slash, a space and a semicolon. 2024 is a leap
    // year, so its 29 February is a board even without runs. The limits 0 and 101 lie just outside
    // the accepted range, and 100 is its top.
    for (const Probe& p : std::vector<Probe>{
             {"/v1/runs/..%2F..%2Fetc%2Fpasswd", 404},
             {"/v1/runs/'%20OR%201=1%20--", 404},
             {"/v1/runs/0123456789abcdef0123456789abcdef", 404},
             {"/v1/runs/0123456789abcdef0123456789abcdef/replay", 404},
             {"/v1/leaderboards/normal'%3B%20DROP%20TABLE%20runs", 404},
             {"/v1/leaderboards/daily-20230229", 404},  // no such day
             {"/v1/leaderboards/daily-20240229", 200},
             {"/v1/leaderboards/normal?limit=101", 400},
             {"/v1/leaderboards/normal?limit=0", 400},
             {"/v1/leaderboards/normal?limit=ten", 400},
             {"/v1/leaderboards/normal?limit=100", 200},
             {"/etc/passwd", 404},
         }) {
        Answer a = get(client, p.path);
        EXPECT_EQ(a.status, p.status) << p.path << " " << a.body.dump();
        // Errors must be JSON objects too, so a client can read every answer the same way.
        EXPECT_TRUE(a.body.is_object()) << p.path;
    }
    EXPECT_EQ(get(client, "/v1/leaderboards/normal").status, 200);  // the table is still there
}

TEST(HostileInput, AFloodFromOneAddressIsHeldToItsLimitEachMinute) {
    const std::string file =
        (fs::temp_directory_path() / ("quorvane-flood-" + std::to_string(getpid()) + ".db")).string();
    fs::remove(file);
    ServerProcess server({"--db", "sqlite:" + file, "--workers", "0", "--per-minute", "5"});
    ASSERT_TRUE(server.running()) << server.startLine();
    httplib::Client client = server.client();
    int taken = 0, held = 0;
    for (int i = 0; i < 20; ++i) {
        // The first line of a replay and nothing more, so a post that gets past the limit is
        // refused at once with 400 and costs no verification.
        auto res = client.Post("/v1/runs?name=Ann&score=1", "qvr 1\n", "application/octet-stream");
        ASSERT_TRUE(res);
        if (res->status == 429) {
            ++held;
            EXPECT_NE(res->body.find("5 a minute"), std::string::npos) << res->body;
            EXPECT_EQ(res->get_header_value("Retry-After"), "60");
        } else {
            ++taken;
            EXPECT_EQ(res->status, 400);  // looked at, and refused for what it is
        }
    }
    // A minute may turn during the loop: at most twice the limit gets through.
    EXPECT_GE(taken, 5);
    // Within one minute 5 are taken and 15 held. If the minute turns on the way, up to 10 are
    // taken. This counts on the 20 posts needing less than a minute in all.
    EXPECT_LE(taken, 10);
    EXPECT_EQ(taken + held, 20);
    // Reading a board is not held back, although this address has just used up its submissions.
    EXPECT_EQ(get(client, "/v1/leaderboards/normal").status, 200);
    EXPECT_EQ(server::openSqliteStore(file)->counts().rejections, taken);  // the held ones are only counted
    server.stop();
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(file + end);
}

}  // namespace
