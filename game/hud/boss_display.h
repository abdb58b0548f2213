#pragma once
// The boss as the HUD shows it: a warning banner from the moment the stage's boss area begins
// until the boss has come down and starts to fight (its alarm sounds as it comes in, from the
// boss itself), then the boss's name and its hit points on a bar with a mark where each wave
// ends. It reads the stage in play every frame and changes only widgets.
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class BossController;
class GameManager;

class BossDisplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "BossDisplay";
    static void describe(engine::Fields<BossDisplay>& f);

    engine::EntityRef warning;  // the banner
    engine::EntityRef bar;      // the name, the bar and its marks
    engine::Ref<engine::ui::Text> nameText;
    engine::Ref<engine::ui::Slider> hpSlider;
    // Marks along the bar, placed at each wave's end (their anchors' x); those past the
    // boss's waves hide. A boss of L waves needs L - 1.
    std::vector<engine::Ref<engine::ui::RectTransform>> waveMarks;

    // The boss of the stage in play, alive, from its section's cloning on; none before or after.
    static BossController* CurrentBoss(const GameManager* gameManager);
    // The boss area has begun and its boss has not yet started to fight.
    static bool Warning(const GameManager* gameManager);

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    void ShowBar(const BossController& boss);

    GameManager* gameManager_ = nullptr;
};

}  // namespace game
