#pragma once
// An after-image trail that follows its entity's switch: on while the component is enabled,
// off when it is disabled. The trail is the after-image of the SpriteRenderer on the same
// entity (its settings are that renderer's).
#include "engine/render/components.h"
#include "engine/scene/scene.h"

namespace game {

class ShadowEffect : public engine::Component {
public:
    static constexpr const char* kTypeName = "ShadowEffect";
    static void describe(engine::Fields<ShadowEffect>&) {}

    void onEnabled() override;
    void onDisabled() override;
    HashRole hashRole() const override { return HashRole::Presentation; }

private:
    engine::Ref<engine::SpriteRenderer> afterImage;  // taken once, at the first switch on
    bool taken = false;
};

}  // namespace game
