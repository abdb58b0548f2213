#pragma once
// The widgets of an in-game list of the games service's leaderboards. Nothing fills them: the
// leaderboards are shown by the service's own screen.
#include <cstdint>
#include <string>

#include "engine/ui/ui.h"
#include "game/core/game_mode.h"

namespace game {

class TitleManager;

class LeaderboardUINode : public engine::Component {
public:
    static constexpr const char* kTypeName = "LeaderboardUINode";
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Text> rankText;
    engine::Ref<engine::ui::Text> scoreText;

    // The name, the rank in decimal and the score grouped by thousands.
    void SetText(const std::string& name, int32_t rank, int64_t score);
    static void describe(engine::Fields<LeaderboardUINode>& f);
};

class LeaderboardUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "LeaderboardUI";
    enum class Type : int32_t { Global = 0, Friend = 1, Around = 2 };
    GameMode selectedLeaderboard = GameMode::Normal;
    Type leaderboardType = Type::Global;
    engine::EntityRef content;
    engine::EntityRef nodeTemplate;
    engine::Ref<LeaderboardUINode> playerScoreNode;
    engine::Ref<engine::ui::Text> typeText;
    engine::Ref<engine::ui::Text> modeText;

    static void describe(engine::Fields<LeaderboardUI>& f);

private:
    TitleManager* titleManager = nullptr;
};

}  // namespace game
