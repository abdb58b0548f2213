#pragma once
// The visual of a beam weapon: a line from the entity along its up axis to the first enemy
// within 50 world units, else 1000 units off; a piercing beam is always 100 units long. It
// deals no damage (another component of the template does). Recomputed in two physics
// steps of every three.
#include "engine/render/components.h"
#include "engine/scene/scene.h"

namespace game {

class Laser : public engine::Component {
public:
    static constexpr const char* kTypeName = "Laser";

    int updateCounter = 0;                         // physics steps 0, 1, 2, 0, ...
    engine::LineRenderer* lineRenderer = nullptr;  // the own entity's
    // World units: how far the beam looks for an enemy, how long it is when it finds none,
    // and how long a piercing beam is.
    float rayLength = 50;
    float missLength = 1000;
    float piercingLength = 100;

    static void describe(engine::Fields<Laser>& f);

    void onEnabled() override;
    void onPhysicsStep() override;
    void hashState(engine::StateHash& hash) const override;

private:
    bool piercing = false;  // authored only
};

}  // namespace game
