#pragma once
// A target of the sandbox scene: while the run plays, it fires every Shooter of its entity and
// of its children as often as each gun's own rhythm allows. Its guns are whatever content
// gives it (aimed by LookAtPlayer, turned by RotateManager), so a new gun is tried by adding
// it to a turret. Hit points and death are its Aircraft's.
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace game {

class GameManager;
class Shooter;

class Turret : public engine::Component {
public:
    static constexpr const char* kTypeName = "Turret";
    static void describe(engine::Fields<Turret>& f);

    // Scaled seconds of play after it appears before its first volley, so that turrets
    // (and a turret back from the dead) do not all fire at once.
    float fireDelay = 0;

    void onStarted() override;
    void onEnabled() override { waited = 0; }
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    GameManager* gameManager = nullptr;
    std::vector<engine::Ref<Shooter>> guns;
    float waited = 0;  // scaled seconds of play since it appeared
};

}  // namespace game
