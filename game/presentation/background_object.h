#pragma once
// A background piece that scrolls down without end: every frame it moves `speed` world units a
// second of scaled time along its own down axis (not while the run controller freezes play or
// waits for the start input), and once its y has reached `endPosition` it jumps back up by
// `startPosition` − `endPosition`. Pieces placed one such loop length apart scroll seamlessly;
// layers of different speeds give depth. Scenery for the state hash.
#include <vector>

#include "engine/scene/scene.h"

namespace game {

class GameManager;

class BackgroundObject : public engine::Component {
public:
    static constexpr const char* kTypeName = "BackgroundObject";
    static void describe(engine::Fields<BackgroundObject>& f);

    float speed = 0;          // world units per second
    float startPosition = 0;  // world y the loop starts from (the upper end)
    float endPosition = 0;    // world y at which the piece jumps back up
    engine::Ref<GameManager> gameManager;

    void onStarted() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
};

// The scene's background pieces and their common speed, for content and tools; each piece
// scrolls by itself. Scenery for the state hash.
class BackgroundManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "BackgroundManager";
    static void describe(engine::Fields<BackgroundManager>& f);

    std::vector<engine::Ref<BackgroundObject>> backgroundObjects;
    float speed = 0;  // world units per second

    HashRole hashRole() const override { return HashRole::Scenery; }
};

}  // namespace game
