#include "game/title/ranking_node.h"

#include "game/core/display_text.h"
#include "game/core/session.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/title/title_manager.h"

namespace game {

void RankingNode::describe(engine::Fields<RankingNode>& f) {
    f.field("scoreText", &RankingNode::scoreText);
    f.field("seedText", &RankingNode::seedText);
    f.field("shipImage", &RankingNode::shipImage);
    f.field("powerUpIcons", &RankingNode::powerUpIcons);
    f.field("gameMode", &RankingNode::gameMode);
    f.field("rank", &RankingNode::rank);
}

void RankingNode::onCreated() {
    titleManager = TitleManager::FindTitleManager(world());
}

void RankingNode::onUpdate() {
    SaveData& save = Session::Of(world()).activeData;
    const std::vector<RankingData>* list = nullptr;
    switch (gameMode) {
        case GameMode::Normal:
            list = &save.rankingDataList_normal;
            break;
        case GameMode::Hard:
            list = &save.rankingDataList_hard;
            break;
        case GameMode::Endless:
            list = &save.rankingDataList_endless;
            break;
    }
    // A row past the end of its list shows what a placeholder shows.
    if (list && rank >= 0 && static_cast<size_t>(rank) < list->size())
        SetNode((*list)[static_cast<size_t>(rank)]);
    else if (list)
        SetNode(RankingData());
}

void RankingNode::SetNode(const RankingData& rankingData) {
    if (!titleManager) titleManager = TitleManager::FindTitleManager(world());
    if (scoreText) scoreText->text = rankingData.score > 0 ? GroupedNumber(rankingData.score) : "---";
    if (seedText) seedText->text = rankingData.seed >= 0 ? std::to_string(rankingData.seed) : "---";
    if (engine::ui::Image* ship = shipImage.get()) {
        bool shown = rankingData.playerType >= 0;
        ship->entity().setActive(shown);
        const PlayerSelectManager* ships = titleManager ? titleManager->playerSelectManager.get() : nullptr;
        const PlayerData* data = shown && ships ? ships->GetPlayerData(rankingData.playerType) : nullptr;
        ship->sprite = data ? data->sprite : nullptr;
        ship->setEnabled(ship->sprite != nullptr);  // a missing picture draws nothing
    }
    for (size_t i = 0; i < powerUpIcons.size(); ++i) {
        engine::ui::Image* icon = powerUpIcons[i].get();
        if (!icon) continue;
        bool shown = i < rankingData.powerUps.size();
        icon->entity().setActive(shown);
        const PowerUpManager* catalogue = titleManager ? titleManager->powerUpManager.get() : nullptr;
        const PowerUp* p = shown && catalogue ? catalogue->GetPowerUp(rankingData.powerUps[i]) : nullptr;
        icon->sprite = p ? p->icon : nullptr;
        icon->setEnabled(icon->sprite != nullptr);  // an id the catalogue lacks shows no picture
    }
}

}  // namespace game
