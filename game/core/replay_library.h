#pragma once
// The replay folder as the game keeps it: what each replay is (read from its header without
// playing it), which ones the rankings and the games service's boards name, and the rule of
// what stays: every replay a ranking or a board names, and the newest 20 others. Only files
// named as the game names replays are ever let go; nothing else in the folder is touched.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "game/core/game_mode.h"
#include "game/core/local_games_service.h"
#include "game/persistence/save_data.h"

namespace game {

inline constexpr std::string_view kReplayFolder = "replays";
inline constexpr size_t kKeptOtherReplays = 20;

// One replay as a list shows it.
struct ReplayListing {
    std::string name;      // in replays/, "20240305-140709-123456.qvr"
    bool found = true;     // the file is there
    bool readable = true;  // its header reads
    GameMode mode = GameMode::Normal;
    int32_t ship = -1;
    int32_t seed = -1;   // -1: not known
    int64_t score = -1;  // -1: not known (a replay written before it was kept)
    double seconds = 0;  // recorded length; 0: not known
    bool custom = false;
    int32_t practiceStage = -1;  // the stage index practised, -1 for a run
    std::string daily;           // the daily run's date
    std::string scene;           // the scene it plays (a sandbox's run is one too)
};

// "2024-03-05 14:07" from a replay's name; empty for a name that is not one of the game's.
std::string ReplayDate(const std::string& name);
// "m:ss", or "h:mm:ss" from an hour on.
std::string ReplayClock(double seconds);

// The replays the rankings and the boards name, with what those say of each (a missing file
// is listed from them).
std::map<std::string, ReplayListing> NamedReplays(const SaveData& save, const LocalGamesService& service);
// Every replay in the folder and every named one, newest first.
std::vector<ReplayListing> ListReplays(const engine::DataFolder& folder,
                                       const std::map<std::string, ReplayListing>& named);
// What the header of the replay `name` in the folder says; readable false when it says nothing.
ReplayListing ReadListing(const engine::DataFolder& folder, const std::string& name);

// The names to let go of among `names` (a folder's files): none that `named` holds, none that
// is not a game's replay name, and of the others all but the newest `keptOthers`.
std::vector<std::string> ReplaysToLetGo(std::vector<std::string> names, const std::set<std::string>& named,
                                        size_t keptOthers);
// Applies the rule to the folder; what it removes goes to the log.
void KeepReplays(const engine::DataFolder& folder, const std::set<std::string>& named, engine::Log& log);

}  // namespace game
