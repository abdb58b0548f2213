#pragma once
// The stage's caption: its number and its place (from the stage's own content, in the
// player's language). Before the stage starts the place shows under the tap-to-start panel's
// number; once it starts (also Endless's next stage in place) both show over play for
// `seconds` of scaled time, fading out over the last `fadeSeconds`.
#include <cstdint>

#include "engine/ui/ui.h"

namespace game {

class GameManager;

class StageCaptionDisplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "StageCaptionDisplay";
    static void describe(engine::Fields<StageCaptionDisplay>& f);

    engine::EntityRef caption;  // over play: stageText and placeText
    engine::Ref<engine::ui::Text> stageText, placeText;
    engine::Ref<engine::ui::Text> tapToStartPlaceText;
    float seconds = 3;
    float fadeSeconds = 0.6f;

    // The place of the stage in play, in the player's language; empty when its stage names none.
    static std::string Place(const GameManager* gameManager);

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    GameManager* gameManager_ = nullptr;
    // The stage (index and loop) the caption last showed for, and since when (scaled clock).
    int32_t shownStage_ = -1, shownLoop_ = -1;
    double shownAt_ = 0;
};

}  // namespace game
