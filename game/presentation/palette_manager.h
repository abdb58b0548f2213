#pragma once
// Puts the user's bullet palette into the sprites: the atlas's variant set of the palette's
// name (content/variants/), or the sprites' own looks for Standard, so every bullet, coin and
// pickup drawn takes it and pictures made of them too. Follows a change of the setting in the
// next frame. One in every scene; scenery for the state hash (keep it on an entity of its own).
#include "engine/scene/scene.h"

namespace game {

class PaletteManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PaletteManager";
    static void describe(engine::Fields<PaletteManager>&) {}

    void onStarted() override { onUpdate(); }
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
};

}  // namespace game
