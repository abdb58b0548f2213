#pragma once
// Each stage's look on the main camera: a colour-grading hue shift and saturation over the
// whole picture, a tint of the background tile maps, and which background sets and layers
// show; a blend from one stage's look to the next during a stage transition; bloom switched
// by the user's setting; a screen flash and a camera shake. One in the main scene,
// reached through `cameraEffectManager` of the run controller. Scenery for the state hash:
// keep it on an entity of its own (the flash overlay may sit beside it).
#include <vector>

#include "engine/render/components.h"
#include "engine/render/render.h"
#include "engine/scene/random.h"
#include "engine/scene/scene.h"

namespace game {

class CameraEffectManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "CameraEffectManager";
    static void describe(engine::Fields<CameraEffectManager>& f);

    // The look of one stage.
    struct StageColors {
        float hueShift = 0;             // colour-grading hue shift, degrees
        float saturation = 0;           // colour-grading saturation, -100 (grey) .. 100
        engine::Color backgroundColor;  // tint of the background tile maps
        static void describe(engine::Fields<StageColors>& f);
    };
    // The authored post-processing profile whose bloom and colour grading the manager drives.
    struct PostProcessVolume {
        float bloomThreshold = 0.8f;  // brightness 0..1 from which pixels glow
        float bloomIntensity = 1;
        static void describe(engine::Fields<PostProcessVolume>& f);
    };

    std::vector<StageColors> stageColors;  // by stage index
    PostProcessVolume postProcessVolume;
    engine::Ref<engine::ScreenFade> flashEffect;
    std::vector<engine::Ref<engine::TileMapRenderer>> backgrounds;  // layers to tint
    // Background sets: the first shows for stage indices below 5, the second for 5 and above.
    std::vector<engine::EntityRef> backgroundParents = std::vector<engine::EntityRef>(2);
    // The layers of one stage each, by stage index: each shows exactly for its own stage.
    std::vector<engine::EntityRef> stageLayers;
    // The factor on the background layers' tint under the high-contrast bullet palette, so
    // bullets stand out more (0 black, 1 as the stage has it).
    float highContrastBackground = 0.45f;
    engine::Vec3 defPosition;  // the camera's place at start
    bool isShaking = false;
    // A shake of magnitude 1 throws the picture up to shakeReach world units, in a direction
    // drawn anew every 0.05 s, and settles over shakeSeconds of unscaled time (so a slow-down
    // does not drag it out).
    float shakeReach = 0.2f;
    float shakeSeconds = 0.2f;
    engine::BloomSettings* bloom = nullptr;  // the renderer's, taken at start
    engine::Camera* mainCamera = nullptr;

    // Blends the look from stage `from` to stage `to` over `time` seconds of scaled time, then
    // sets `to`'s exactly. A timed sequence: the run controller starts it in a transition.
    engine::Sequence ChangeStage(int from, int to, float time);
    // The flash overlay's cut-out set to `range`, then fading out over 0.1 s; nothing with the
    // user's reduced flashing.
    void Flash(float range);
    // Shakes the picture for shakeSeconds; nothing while a shake runs or when the user's
    // setting turns shaking off. Only what is drawn moves (the camera's drawOffset): the
    // camera's place, what it sees and where a pointer lands stay as they were, and the
    // directions come from the manager's own generator, so a shake never changes the game.
    void Shake(float magnitude);

    // `from` blended towards `to` by t in 0..1: hue shift and saturation as angles, the short way
    // round the circle; the background colour channel by channel.
    static StageColors BlendLook(const StageColors& from, const StageColors& to, float t);
    // Unity-style angle interpolation: from `a` towards `b` along the shorter way, degrees.
    static float LerpAngle(float a, float b, float t);
    // The look applied last.
    const StageColors& look() const { return look_; }

    void onStarted() override;
    void onUpdate() override;
    void onEnabled() override;
    void onDisabled() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    bool ReducedFlashing() const;
    bool HighContrast() const;
    engine::Sequence ShakeSequence(float magnitude);
    void ApplyLook(const StageColors& look);
    const StageColors* ColorsOf(int stageIndex) const;

    StageColors look_;
    engine::BloomSettings ownBloom_;  // stands in when there is no renderer
    engine::ColorGrading* colorGrading_ = nullptr;
    engine::Random shakeRandom_;  // the shake's directions: never the world's generator
    bool dimmed_ = false;         // the look was last applied under the high-contrast palette
};

}  // namespace game
