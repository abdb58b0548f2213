#pragma once
// A widget that idles where it stands: its anchored position sways around the one it was
// authored at, `amplitude` canvas units either way (up and down once each `period` seconds,
// across once each two), on the unscaled clock. The title's ship hovers so. Scenery for the
// state hash.
#include "engine/ui/ui.h"

namespace game {

class IdleSway : public engine::Component {
public:
    static constexpr const char* kTypeName = "IdleSway";
    engine::Vec2 amplitude{0, 12};  // canvas units
    float period = 2;               // seconds, at least 0.1

    void onCreated() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
    static void describe(engine::Fields<IdleSway>& f);

private:
    engine::Vec2 home_;  // the authored anchored position
};

}  // namespace game
