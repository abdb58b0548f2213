// The verdict on what the game's child did, from its exit status and its summary line: the
// board a run goes on (a daily run on its day's), and what is turned away though the game
// played it to the end.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/verifier.h"

namespace {

using server::Verdict;

// The exit code sits in the second byte: 3 becomes 768, from which WEXITSTATUS gives 3 again. A
// bare signal number such as SIGSEGV, used directly in the cases below, reads as death by that
// signal.
int exitedWith(int code) {
    return code << 8;  // as waitpid gives it
}

// A summary that judge accepts as it stands when the claimed score is 1200. Tests change a copy,
// so a rejection comes from the change and not from the baseline.
nlohmann::json rankedSummary() {
    return {{"replay", {{"matched", true}, {"sameProgram", true}}},
            {"ranked", true},
            {"score", 1200},
            {"mode", "Normal"},
            {"playerType", 2},
            {"seed", 123456},
            {"frames", 4000},
            {"hash", "00ff"}};
}

TEST(Verdict, ARankedRunGoesOnTheBoardOfItsModeOrOfItsDay) {
    struct Case {
        const char* what;
        nlohmann::json daily;  // null: not a daily run
        std::string board;
    };
    for (const Case& c : std::vector<Case>{{"an ordinary run", nullptr, "normal"},
                                           {"a daily run", "20270101", "daily-20270101"},
                                           {"a daily run on a leap day", "20240229", "daily-20240229"}}) {
        SCOPED_TRACE(c.what);
        nlohmann::json summary = rankedSummary();
        // For an ordinary run this stores a JSON null, so the key is present but holds no day.
        summary["daily"] = c.daily;
        // The claim of 1200 equals the summary's score, and 300 is the time limit in seconds that
        // a "hung" reason quotes.
        const Verdict v = server::judge(exitedWith(0), false, summary.dump(), "", 1200, 300);
        ASSERT_EQ(v.kind, Verdict::Kind::Accepted) << v.reason;
        EXPECT_EQ(v.run.board, c.board);
        EXPECT_EQ(v.run.score, 1200);
        EXPECT_EQ(v.run.mode, "Normal");
        EXPECT_EQ(v.run.ship, 2);
        EXPECT_EQ(v.run.seed, 123456);
        // The key joins the summary's frames and hash, 4000 and "00ff", with a colon.
        EXPECT_EQ(v.run.playKey, "4000:00ff");
    }
}

TEST(Verdict, WhatTheGameSaysOfARunDecidesWhetherItRanks) {
    struct Case {
        const char* what;
        int status;
        bool timedOut;
        // Applied to a fresh rankedSummary before it is dumped, so cases cannot affect one
        // another.
        std::function<void(nlohmann::json&)> edit;
        int64_t claimed;
        Verdict::Kind kind;
        // A part of the expected reason, not the whole text, so the wording around it may change.
        std::string reason;
    };
    const auto none = [](nlohmann::json&) {};
    // "hung" and "crashed" both carry a signal; timedOut makes the difference, and the reason must
    // then name the limit instead of the signal. "could not start" is the one case that asks for a
    // retry, since exit code 1 says nothing against the replay.
    for (const Case& c : std::vector<Case>{
             {"diverged", exitedWith(3), false, none, 1200, Verdict::Kind::Rejected,
              "does not play as recorded"},
             {"damaged", exitedWith(2), false, none, 1200, Verdict::Kind::Rejected, "refused it"},
             {"crashed", SIGSEGV, false, none, 1200, Verdict::Kind::Rejected, "signal 11"},
             {"hung", SIGKILL, true, none, 1200, Verdict::Kind::Rejected, "longer than 300 s"},
             {"could not start", exitedWith(1), false, none, 1200, Verdict::Kind::Retry, "exit code 1"},
             {"another version", exitedWith(0), false,
              [](nlohmann::json& s) { s["replay"]["sameProgram"] = false; }, 1200, Verdict::Kind::Rejected,
              "another version"},
             {"not ranked", exitedWith(0), false, [](nlohmann::json& s) { s["ranked"] = false; }, 1200,
              Verdict::Kind::Rejected, "does not rank"},
             {"another score", exitedWith(0), false, none, 99999, Verdict::Kind::Rejected,
              "not the 99999 claimed"},
             {"a day that is no date", exitedWith(0), false,
              [](nlohmann::json& s) { s["daily"] = "2027-01-01"; }, 1200, Verdict::Kind::Rejected,
              "not a date"},
             {"a daily run in Hard", exitedWith(0), false,
              [](nlohmann::json& s) {
                  // The day is a valid date here, so the mode alone causes the rejection.
                  s["daily"] = "20270101";
                  s["mode"] = "Hard";
              },
              1200, Verdict::Kind::Rejected, "played in Normal"},
             {"a day of no month", exitedWith(0), false, [](nlohmann::json& s) { s["daily"] = "20271301"; },
              1200, Verdict::Kind::Rejected, "not a date"},
         }) {
        SCOPED_TRACE(c.what);
        nlohmann::json summary = rankedSummary();
        c.edit(summary);
        // The same error text goes to every case, even those that exit with 0, so the diverging
        // message must not decide a verdict by itself.
        const Verdict v = server::judge(c.status, c.timedOut, summary.dump(),
                                        "quorvane: replay the replay diverges at frame 300", c.claimed, 300);
        EXPECT_EQ(v.kind, c.kind) << v.reason;
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
    }
}

}  // namespace
