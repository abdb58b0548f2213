#pragma once
// The games service on the desktop: no network. Sign-in always succeeds; posted scores are
// kept per leaderboard (the best 100, best first) and unlocked achievements with their date,
// in "Services.json" in the data folder, written atomically after every change. Its own
// screens are GamesServiceScreen.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/files.h"
#include "engine/io/log.h"

namespace game {

struct PostedScore {
    int64_t score = 0;
    std::string date;  // local time, "2024-03-05T14:07:09"
    int32_t seed = 0;
    int32_t ship = 0;
    int32_t mode = 0;    // GameMode
    std::string replay;  // the run's replay in replays/ ("NAME.qvr"); empty for none
    bool operator==(const PostedScore&) const = default;
};

struct UnlockedAchievement {
    std::string id;
    std::string date;
    bool operator==(const UnlockedAchievement&) const = default;
};

class LocalGamesService {
public:
    // The file's name in the data folder and the scores it keeps per leaderboard: its format,
    // which the screens and the players' existing files rely on.
    static constexpr std::string_view kFileName = "Services.json";
    static constexpr size_t kKeptScores = 100;
    // Of the daily boards ("daily-YYYYMMDD"), those of the latest dates are kept.
    static constexpr size_t kKeptDailyBoards = 30;

    // Reads the folder's file (nothing kept in memory without a folder). A file that cannot
    // be read is kept aside like the save file. `log` takes what cannot be read or written;
    // both outlive their use here.
    void setFolder(const engine::DataFolder* folder, engine::Log& log);
    // False: changes stay in memory, the file is left as it is.
    void setWritable(bool writable) { writable_ = writable; }

    bool SignIn() { return true; }
    // False for an empty leaderboard id or a failed write (the entry stays in memory). A score
    // below the board's hundredth is not kept, as a service keeps only its top.
    bool PostScore(const std::string& leaderboardId, PostedScore entry);
    // An achievement unlocked before keeps its first date.
    bool Unlock(const std::string& achievementId, std::string date);

    const std::vector<PostedScore>& scores(const std::string& leaderboardId) const;
    const std::vector<UnlockedAchievement>& achievements() const { return achievements_; }
    // Every board that holds a score, by id.
    const std::map<std::string, std::vector<PostedScore>>& leaderboards() const { return leaderboards_; }
    // The file could not be read this time and was kept aside (its boards still name replays).
    bool keptAside() const { return keptAside_; }

    static std::string Now();

private:
    bool save() const;

    const engine::DataFolder* folder_ = nullptr;
    engine::Log* log_ = nullptr;
    bool writable_ = true;
    bool keptAside_ = false;
    std::map<std::string, std::vector<PostedScore>> leaderboards_;
    std::vector<UnlockedAchievement> achievements_;
};

}  // namespace game
