/*
 * Draws one ranking entry into a row's widgets, looked up again on each update by `gameMode` and
 * `rank`, so a changed list or mode shows without any call. SetNode fills the texts and pictures
 * and leaves the watch button to SetWatchButton. Since this repeats for each row, the one question
 * put to the data folder is remembered by replay name. Pictures come from the title manager's
 * catalogues, and without one the images stay blank.
 */
#include "game/title/ranking_node.h"

#include "game/core/display_text.h"
#include "game/core/rankings.h"
#include "game/core/replay_library.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/powerups/player_select_manager.h"
#include "game/powerups/power_up_manager.h"
#include "game/title/title_manager.h"

namespace game {

void RankingNode::describe(engine::Fields<RankingNode>& f) {
    f.field("scoreText", &RankingNode::scoreText);
    f.field("seedText", &RankingNode::seedText);
    f.field("shipImage", &RankingNode::shipImage);
    f.field("powerUpIcons", &RankingNode::powerUpIcons);
    f.field("watchButton", &RankingNode::watchButton);
    f.field("watchText", &RankingNode::watchText);
    f.field("gameMode", &RankingNode::gameMode);
    f.field("rank", &RankingNode::rank);
}

void RankingNode::onCreated() {
    titleManager = TitleManager::FindTitleManager(world());
    if (watchButton)
        watchButton->onClick = [this] {
            // Mode and rank are read at the click, not when the handler is made, because the panel
            // may set the mode later.
            if (TitleManager* title = TitleManager::FindTitleManager(world()))
                title->WatchRanking(gameMode, rank);
        };
}

void RankingNode::onUpdate() {
    const std::vector<RankingData>& list = RankingList(Session::Of(world()).activeData, gameMode);
    // A row past the end of its list shows what a placeholder shows.
    if (rank >= 0 && static_cast<size_t>(rank) < list.size())
        SetNode(list[static_cast<size_t>(rank)]);
    else
        SetNode(RankingData());
}

void RankingNode::SetWatchButton(const RankingData& rankingData) {
    engine::ui::Button* button = watchButton.get();
    if (!button) return;
    // A negative ship index marks a placeholder, which has no run to watch.
    button->entity().setActive(rankingData.playerType >= 0);
    const std::string& name = rankingData.replayName;
    // Asks the folder only when the name differs from the last one. A file that appears or goes
    // while the same name is shown is therefore not noticed here. The starting state, an empty
    // name and not found, already fits an entry without a replay.
    if (name != checkedReplay) {
        checkedReplay = name;
        const auto* folder = world().service<engine::DataFolder>();
        replayFound = !name.empty() && folder && folder->exists(std::string(kReplayFolder) + "/" + name);
    }
    const Session& session = Session::Of(world());
    const ReplayTexts& texts = ReplayTexts::Of(world());
    const TwoLanguageText* caption = &texts.watch;
    if (name.empty())
        caption = &texts.noReplay;
    else if (auto it = session.replayProblems.find(name); it != session.replayProblems.end())
        caption = it->second == Session::ReplayProblem::Diverges  ? &texts.diverges
                  : it->second == Session::ReplayProblem::Damaged ? &texts.damaged
                                                                  : &texts.missing;
    else if (!replayFound)
        caption = &texts.missing;
    // Only an entry without a replay name turns the button off; one whose file is missing can
    // still be chosen.
    button->interactable = !name.empty();
    if (watchText) watchText->text = caption->In(CurrentLanguage(world()));
}

void RankingNode::SetNode(const RankingData& rankingData) {
    // Tries again when no title manager was found at creation.
    if (!titleManager) titleManager = TitleManager::FindTitleManager(world());
    if (scoreText) scoreText->text = rankingData.score > 0 ? GroupedNumber(rankingData.score) : "---";
    if (seedText) seedText->text = rankingData.seed >= 0 ? std::to_string(rankingData.seed) : "---";
    SetWatchButton(rankingData);
    if (engine::ui::Image* ship = shipImage.get()) {
        bool shown = rankingData.playerType >= 0;
        ship->entity().setActive(shown);
        const PlayerSelectManager* ships = titleManager ? titleManager->playerSelectManager.get() : nullptr;
        // Null for a placeholder or without a catalogue; the sprite is then null and the image is
        // turned off below.
        const PlayerData* data = shown && ships ? ships->GetPlayerData(rankingData.playerType) : nullptr;
        ship->sprite = data ? data->sprite : nullptr;
        ship->setEnabled(ship->sprite != nullptr);  // a missing picture draws nothing
    }
    // The number of icons sets the limit: with 4 icons and 6 stored ids the first 4 show, and with
    // 2 ids the last 2 icons are hidden.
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
