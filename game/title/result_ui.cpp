// The result panel: the run in memory's score, multiplier, ship, mode, seed and power-ups.
#include "game/core/display_text.h"
#include "game/core/power_up.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/powerups/power_up_icons.h"
#include "game/title/title_ui_manager.h"

namespace game {

void TitleUIManager::ResultUI::describe(engine::Fields<ResultUI>& f) {
    f.field("resultText", &ResultUI::resultText);
    f.field("playerTypeText", &ResultUI::playerTypeText);
    f.field("gameModeText", &ResultUI::gameModeText);
    f.field("seedText", &ResultUI::seedText);
    f.field("powerUpIcons", &ResultUI::powerUpIcons);
}

// Fills the panel from the session's run in memory. With no run it returns at once and the texts
// and icons keep what they last showed. A text that is not set is skipped, so a panel may leave
// some out.
void TitleUIManager::ResultUI::SetUI(engine::World& world) {
    const Session& s = Session::Of(world);
    const RunData* run = s.activeRunData.get();
    if (!run) return;
    // Two lines in one text: a score of 12345 with a multiplier of 1.5 reads "12,345" and, below,
    // "x1.5".
    if (resultText)
        resultText->text = GroupedNumber(run->totalScore) + "\nx" + OneDecimal(run->lastMultipliar);
    if (playerTypeText) playerTypeText->text = PlayerSelectUI::GetPlayerName(s.selectedPlayer);
    // The first stage is passed on for a practice run only; for other runs -1 takes its place.
    if (gameModeText)
        gameModeText->text =
            RunModeCaption(ReplayTexts::Of(world), CurrentLanguage(world), run->gameMode, run->customizedGame,
                           run->practice ? run->firstStage : -1, run->daily);
    if (seedText) seedText->text = "Seed " + std::to_string(run->seed);
    ShowPowerUpIcons(powerUpIcons, run->collectedPowerUpList);
}

}  // namespace game
