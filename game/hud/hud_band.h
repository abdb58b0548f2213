#pragma once
// A band of the HUD along the top or the bottom of the screen (its RectTransform), with the
// widgets inside it. The ship's movement rectangle stays clear of the bands, so they never
// cover the ship; an enemy that flies under one makes the whole band translucent until it has
// passed, so the HUD never hides what shoots. Scenery: it changes only widgets.
#include <vector>

#include "engine/scene/scene.h"

namespace engine::ui {
class Graphic;
}

namespace game {

class GameManager;

class HudBand : public engine::Component {
public:
    static constexpr const char* kTypeName = "HudBand";
    static void describe(engine::Fields<HudBand>& f);

    float coveredOpacity = 0.3f;  // the band's opacity while play is under it, 0..1
    float fadeRate = 6;           // opacity per unscaled second towards where it is going
    float margin = 0.4f;          // world units around an enemy's centre that count as under

    // The band in world units (y of its lower and upper edge), through the camera's view.
    void WorldRange(float& bottom, float& top) const;
    // An enemy of the stage in play (or the ship) is under the band now.
    bool PlayUnder() const;
    float opacity() const { return opacity_; }

    void onStarted() override;
    void onLateUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    // A widget's colour as last set by whoever owns it, and as this band last wrote it: a
    // change of the first is taken up, the second is never taken for it.
    struct Tint {
        engine::ui::Graphic* graphic = nullptr;
        engine::Color base, written;
    };
    std::vector<Tint> tints_;
    float opacity_ = 1;
    GameManager* gameManager_ = nullptr;
};

}  // namespace game
