// The replay folder keeps every replay a ranking or a board names and the newest 20 others;
// nothing the game did not name as a replay is ever let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/io/log.h"
#include "game/core/replay_library.h"
#include "tests/game/temp_folder.h"

using namespace game;

namespace {

// The n-th replay of a day, a minute apart: Replay(0) is the oldest.
std::string Replay(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "20240305-%02d%02d00-%d.qvr", 10 + n / 60, n % 60, 100000 + n);
    return name;
}

std::vector<std::string> Replays(int from, int to) {
    std::vector<std::string> names;
    for (int n = from; n < to; ++n) names.push_back(Replay(n));
    return names;
}

}  // namespace

TEST(ReplayFolder, KeepsWhatARankingNamesAndTheNewestTwentyOthers) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::set<std::string> named;
        std::vector<std::string> letGo;
    };
    const std::vector<std::string> twentyFive = Replays(0, 25);
    std::vector<std::string> withOthers = twentyFive;
    withOthers.insert(withOthers.end(),
                      {"notes.qvr", "run.txt", "20240305-100000-1.qvr.tmp-Ab12Cd", "replays"});
    const Case cases[] = {
        {"twenty or fewer", Replays(0, 20), {}, {}},
        {"the oldest beyond twenty", twentyFive, {}, Replays(0, 5)},
        {"named ones are kept and are not among the twenty",
         twentyFive,
         {Replay(0), Replay(1), Replay(24)},
         Replays(2, 4)},
        {"every one named", Replays(0, 22), std::set<std::string>(twentyFive.begin(), twentyFive.end()), {}},
        {"only the game's names count", withOthers, {}, Replays(0, 5)},
        // Taken in the same second: "-2" is the later one.
        {"the same second",
         [] {
             std::vector<std::string> names = Replays(1, 21);
             names.insert(names.end(), {"20240305-090000-7.qvr", "20240305-090000-7-2.qvr"});
             return names;
         }(),
         {},
         {"20240305-090000-7-2.qvr", "20240305-090000-7.qvr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> files = c.files;
        std::reverse(files.begin(), files.end());  // the folder's order says nothing
        std::vector<std::string> letGo = ReplaysToLetGo(files, c.named, kKeptOtherReplays);
        std::vector<std::string> expected = c.letGo;
        std::sort(letGo.begin(), letGo.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(letGo, expected);
    }
}

TEST(ReplayFolder, LettingGoTouchesOnlyTheFolderOfReplays) {
    TempFolder temp;
    std::filesystem::create_directories(temp.path + "/replays/inner");
    for (const std::string& name : Replays(0, 23)) std::ofstream(temp.path + "/replays/" + name) << "qvr 1\n";
    std::ofstream(temp.path + "/replays/mine.qvr") << "kept";
    std::ofstream(temp.path + "/" + Replay(0)) << "not in the folder of replays";
    engine::Log log;
    KeepReplays(temp.folder, {Replay(1)}, log);
    for (int n = 0; n < 23; ++n)
        EXPECT_EQ(std::filesystem::exists(temp.path + "/replays/" + Replay(n)), n != 0 && n != 2) << n;
    EXPECT_TRUE(std::filesystem::exists(temp.path + "/replays/mine.qvr"));
    EXPECT_TRUE(std::filesystem::exists(temp.path + "/replays/inner"));
    EXPECT_TRUE(std::filesystem::exists(temp.path + "/" + Replay(0)));
    // A folder that may not be written keeps all.
    temp.folder.setReadOnly("another program holds it");
    KeepReplays(temp.folder, {}, log);
    EXPECT_TRUE(std::filesystem::exists(temp.path + "/replays/" + Replay(3)));
}
