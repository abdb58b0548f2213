/*
 * Fades a group of widgets when something in play passes behind it. onStarted records the graphics
 * found under this entity with their colours. On each late update PlayUnder compares the band's
 * edges, turned into world heights by WorldRange, with the ship and the stage's enemies; the
 * result sets a target that opacity_ approaches in steps. That opacity is then multiplied into
 * each recorded colour's alpha.
 */
#include "game/hud/hud_band.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/core/game_manager.h"
#include "game/enemies/stage_generator.h"
#include "game/hud/play_view.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"

namespace game {

void HudBand::describe(engine::Fields<HudBand>& f) {
    f.field("coveredOpacity", &HudBand::coveredOpacity);
    f.field("fadeRate", &HudBand::fadeRate);
    f.field("margin", &HudBand::margin);
}

void HudBand::onStarted() {
    gameManager_ = GameManager::FindGameManager(world());
    for (engine::ui::Graphic* g : entity().getComponentsInChildren<engine::ui::Graphic>(true))
        tints_.push_back({g, g->color, g->color});
}

void HudBand::WorldRange(float& bottom, float& top) const {
    const auto* rect = entity().getComponent<engine::ui::RectTransform>();
    const engine::Rect r = rect ? rect->rect() : engine::Rect{};
    const engine::ui::Canvas* canvas = entity().getComponentInParent<engine::ui::Canvas>();
    const PlayView view =
        PlayView::Of(world(), canvas ? canvas->root().referenceResolution : engine::Vec2{1080, 1920});
    bottom = view.WorldY(r.y);
    top = view.WorldY(r.y + r.height);
}

// The margin widens the band on both sides: with edges at 8 and 10 and a margin of 0.4, a centre
// at y 7.7 counts and one at 7.5 does not. Inactive entities never count.
bool HudBand::PlayUnder() const {
    float bottom = 0, top = 0;
    WorldRange(bottom, top);
    auto under = [&](const engine::Entity& e) {
        const float y = e.transform().position().y;
        return e.activeInHierarchy() && y + margin >= bottom && y - margin <= top;
    };
    if (!gameManager_) return false;
    if (const PlayerController* ship = gameManager_->player.get(); ship && under(ship->entity())) return true;
    if (const StageGenerator* stage = gameManager_->stageGenerator())
        for (const Aircraft* enemy : stage->GetAllEnemies())
            if (under(enemy->entity())) return true;
    return false;
}

void HudBand::onLateUpdate() {
    const float target = PlayUnder() ? coveredOpacity : 1;
    const float step = fadeRate * world().clock().unscaledDeltaTime;
    // Moves by at most one step and stops at the target without overshooting. At a rate of 6 and a
    // frame of 1/60 s a step is 0.1, so going from 1 to 0.3 takes about seven frames.
    opacity_ = opacity_ < target ? std::min(target, opacity_ + step) : std::max(target, opacity_ - step);
    for (Tint& t : tints_) {
        // A colour that differs from the last one written here was set by someone else and becomes
        // the new base. Scaling from the base keeps the fade from compounding: a base alpha of 0.8
        // at opacity 0.5 gives 0.4 each frame, not 0.4, then 0.2.
        if (t.graphic->color != t.written) t.base = t.graphic->color;
        t.written = t.base;
        t.written.a *= opacity_;
        t.graphic->color = t.written;
    }
}

}  // namespace game
