/*
 * Shows the stage's number and place for a short time after a stage begins. onUpdate compares the
 * session's stage index and loop with the pair it last announced; when they differ and the
 * generator's waveCounter is above zero, it stores the new pair and the current time. The
 * caption's visibility and alpha then follow from the time passed since. The tap-to-start place
 * text is refreshed every frame regardless of this.
 */
#include "game/hud/stage_caption.h"

#include <algorithm>

#include "game/core/display_text.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/enemies/stage_generator.h"

namespace game {

void StageCaptionDisplay::describe(engine::Fields<StageCaptionDisplay>& f) {
    f.field("caption", &StageCaptionDisplay::caption);
    f.field("stageText", &StageCaptionDisplay::stageText);
    f.field("placeText", &StageCaptionDisplay::placeText);
    f.field("tapToStartPlaceText", &StageCaptionDisplay::tapToStartPlaceText);
    f.field("seconds", &StageCaptionDisplay::seconds);
    f.field("fadeSeconds", &StageCaptionDisplay::fadeSeconds);
}

std::string StageCaptionDisplay::Place(const GameManager* gameManager) {
    const StageGenerator* stage = gameManager ? gameManager->stageGenerator() : nullptr;
    return stage ? stage->place.GetText(stage->world()).name : std::string();
}

void StageCaptionDisplay::onStarted() {
    gameManager_ = GameManager::FindGameManager(world());
}

void StageCaptionDisplay::onUpdate() {
    const Session& session = Session::Of(world());
    const std::string place = Place(gameManager_);
    if (tapToStartPlaceText) tapToStartPlaceText->text = place;
    const StageGenerator* stage = gameManager_ ? gameManager_->stageGenerator() : nullptr;
    // The clock is kept as a double and only the difference is narrowed to float, so a long
    // session does not coarsen the age.
    const double now = world().clock().time;
    // A stage has started once its generator has begun its first area.
    if (stage && stage->waveCounter > 0 &&
        (session.stageIndex != shownStage_ || session.loop != shownLoop_)) {
        // Remembering the pair makes each start count once. The loop is part of it so that the
        // same stage index in a later loop is announced again.
        shownStage_ = session.stageIndex;
        shownLoop_ = session.loop;
        shownAt_ = now;
    }
    const bool playing = gameManager_ && gameManager_->state == GameManager::State::Playing;
    const float age = static_cast<float>(now - shownAt_);
    // shownStage_ is -1 until a first stage has started, which keeps the caption off before then.
    // Leaving Playing hides it without resetting shownAt_, so it can come back if still young
    // enough.
    const bool show = playing && shownStage_ >= 0 && age < seconds;
    if (caption) caption->setActive(show);
    if (!show) return;
    // With 3 seconds and a fade of 0.6, alpha is 1 up to age 2.4 and 0.5 at age 2.7. A fade of
    // zero skips the division and stays opaque until the end.
    const float alpha = fadeSeconds > 0 ? std::clamp((seconds - age) / fadeSeconds, 0.0f, 1.0f) : 1;
    if (stageText) {
        stageText->text = StageCaption(session.stageIndex);
        stageText->color.a = alpha;
    }
    if (placeText) {
        placeText->text = place;
        placeText->color.a = alpha;
    }
}

}  // namespace game
