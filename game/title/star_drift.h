#pragma once
// Stars drifting down behind the title's panels, in layers of depth. Each layer is `count`
// stars of one sprite, `size` canvas units square, falling `speed` canvas units a second of
// unscaled time; a star that leaves the bottom edge comes back in at the top. The stars are
// children of this entity, made when it is created and placed by a generator of the field's
// own (seeded by `seed`), never the game's: the title's motion changes no replay or hash.
// Scenery for the state hash.
#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class StarDrift : public engine::Component {
public:
    static constexpr const char* kTypeName = "StarDrift";
    struct Layer {
        const engine::Sprite* sprite = nullptr;
        int32_t count = 0;
        float size = 48;   // canvas units, square
        float speed = 20;  // canvas units per second, downwards
        engine::Color color{1, 1, 1, 1};
        static void describe(engine::Fields<Layer>& f);
    };
    std::vector<Layer> layers;
    uint32_t seed = 1;

    void onCreated() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
    static void describe(engine::Fields<StarDrift>& f);

private:
    struct Star {
        engine::Ref<engine::ui::RectTransform> rect;
        float speed = 0;
    };
    std::vector<Star> stars_;
};

}  // namespace game
