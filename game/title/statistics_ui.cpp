// The statistics panel and the local ranking panel.
#include "game/core/display_text.h"
#include "game/core/session.h"
#include "game/title/ranking_node.h"
#include "game/title/title_ui_manager.h"

namespace game {

void TitleUIManager::StatisticsUI::describe(engine::Fields<StatisticsUI>& f) {
    f.field("statisticsText", &StatisticsUI::statisticsText);
}

// The play time, then six counts, one to a line and without labels, so the order of the list is
// all that tells them apart. The last line ends in a line break too.
std::string TitleUIManager::StatisticsUI::StatisticsText(const PlayData& play) {
    std::string text = play.playTime.ToString() + "\n";
    for (int32_t value : {play.gamePlayedTimes, play.gameClearedTimes, play.powerUpsCollected,
                          play.itemsCollected, play.enemiesDefeated, play.bossesDefeated})
        text += std::to_string(value) + "\n";
    return text;
}

void TitleUIManager::StatisticsUI::Refresh(engine::World& world) {
    if (statisticsText) statisticsText->text = StatisticsText(Session::Of(world).activeData.playData);
}

void TitleUIManager::RankingUI::describe(engine::Fields<RankingUI>& f) {
    f.field("rankingNodes", &RankingUI::rankingNodes);
    f.field("modeText", &RankingUI::modeText);
    f.field("selectedMode", &RankingUI::selectedMode);
}

// Hands the selected mode to the ranking nodes and names it in the heading. ChangeGameMode only
// changes the selection, so this has to run afterwards for the new mode to show.
void TitleUIManager::RankingUI::Refresh() {
    for (const auto& node : rankingNodes)
        if (node) node->gameMode = selectedMode;
    if (modeText) modeText->text = GameModeName(selectedMode);
}

// Forward goes Normal, Hard, Endless and round to Normal; with `next` false the same ring runs
// backwards. A mode added to the game needs its place in both directions here, as one without a
// case stays put.
void TitleUIManager::RankingUI::ChangeGameMode(bool next) {
    switch (selectedMode) {
        case GameMode::Normal:
            selectedMode = next ? GameMode::Hard : GameMode::Endless;
            break;
        case GameMode::Hard:
            selectedMode = next ? GameMode::Endless : GameMode::Normal;
            break;
        case GameMode::Endless:
            selectedMode = next ? GameMode::Normal : GameMode::Hard;
            break;
    }
}

}  // namespace game
