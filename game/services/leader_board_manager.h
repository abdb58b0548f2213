#pragma once
// The game's link to the games service (sign-in, leaderboards, achievements and their
// screens) and to the store's review flow, both clients of the session. Every call is fire-and-forget:
// results only reach the debug log ("Success", "Failed", "Failed to authenticate"), the review's only the
// save record's isRequestedReview.
#include <cstdint>
#include <string>

#include "engine/scene/scene.h"
#include "game/core/local_games_service.h"
#include "game/core/review_client.h"

namespace game {

class OnlineClient;

class LeaderBoardManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "LeaderBoardManager";
    static void describe(engine::Fields<LeaderBoardManager>&) {}

    enum class LeaderBoardType : int32_t { Normal = 0, Hard = 1, Endless = 2 };

    // Identifiers of the game's leaderboards and achievements at the games service.
    struct IDs {
        static inline const std::string leaderBoardId_normal = "leaderboard_normal";
        static inline const std::string leaderBoardId_hard = "leaderboard_hard";
        static inline const std::string leaderBoardId_endless = "leaderboard_endless";
        static inline const std::string achievement_stage1 = "achievement_stage1";
        static inline const std::string achievement_stage2 = "achievement_stage2";
        static inline const std::string achievement_stage3 = "achievement_stage3";
        static inline const std::string achievement_stage4 = "achievement_stage4";
        static inline const std::string achievement_stage5 = "achievement_stage5";
        static inline const std::string achievement_secretBoss = "achievement_secretBoss";
        static inline const std::string achievement_typeA = "achievement_typeA";
        static inline const std::string achievement_typeB = "achievement_typeB";
        static inline const std::string achievement_typeC = "achievement_typeC";
        static inline const std::string achievement_typeD = "achievement_typeD";
        static inline const std::string achievement_typeE = "achievement_typeE";
        static inline const std::string achievement_typeF = "achievement_typeF";
        static inline const std::string achievement_unknown = "achievement_unknown";
        // The leaderboard of a mode; "error" for any other value.
        static std::string GetID(int32_t type);
    };

    // Finds the title controller (none in the main scene), signs in and sends the runs kept
    // for the online leaderboard.
    void onStarted() override;
    // Takes the online leaderboard's answers.
    void onUpdate() override;

    void Initialize();
    // Posts with the seed, ship and replay of the run record; an unknown type posts to no board.
    // With an online leaderboard set, the run's replay goes there too.
    void SendScore(int64_t score, LeaderBoardType leaderBoardType);
    // A daily run's score, to the board of its date ("daily-YYYYMMDD") alone.
    void SendDailyScore(int64_t score, const std::string& date);
    // Unlocks the achievement fully, whatever `percent` says.
    void ReportProgress(const std::string& achievementKey, double percent);
    // Ask the title scene to show the service's lists (messages "ShowLeaderBoard" and
    // "ShowAchievements" to its controller).
    void ShowLeaderBoard();
    void ShowAchievements();
    void RequestReview();

    // The session's service client.
    LocalGamesService& gamesService() const;
    // The program's online client, none in a world without one (tests).
    OnlineClient* onlineClient() const;

private:
    engine::Sequence RequestReviewAndroid();
    void Post(const std::string& boardId, int64_t score, int32_t mode);
    // The replay the recorder wrote last (the run's) to the online leaderboard, when one is set.
    void SendReplay(int64_t score);

    engine::EntityRef titleManager;
};

}  // namespace game
