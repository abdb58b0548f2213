#pragma once
// One row of the title's local ranking: every frame it shows entry `rank` of the ranking list of
// `gameMode` (the ranking panel sets the mode of every row).
#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"
#include "game/core/game_mode.h"
#include "game/persistence/ranking_data.h"

namespace game {

class TitleManager;

class RankingNode : public engine::Component {
public:
    static constexpr const char* kTypeName = "RankingNode";
    engine::Ref<engine::ui::Text> scoreText;
    engine::Ref<engine::ui::Text> seedText;
    engine::Ref<engine::ui::Image> shipImage;
    std::vector<engine::Ref<engine::ui::Image>> powerUpIcons;
    // Plays the entry's run; its caption says "Watch", or that the entry has no replay or
    // that its replay is missing, damaged or no longer plays as recorded.
    engine::Ref<engine::ui::Button> watchButton;
    engine::Ref<engine::ui::Text> watchText;
    GameMode gameMode = GameMode::Normal;
    int32_t rank = 0;

    // The score grouped ("---" when 0 or less), the seed ("---" when negative), the ship's
    // picture only for a ship index of 0 or more, one icon per stored power-up id, and the
    // watch button for an entry of a run (none for a placeholder).
    void SetNode(const RankingData& rankingData);

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<RankingNode>& f);

private:
    void SetWatchButton(const RankingData& rankingData);

    TitleManager* titleManager = nullptr;
    // Whether the replay last shown is in the folder, asked once per name shown.
    std::string checkedReplay;
    bool replayFound = false;
};

}  // namespace game
