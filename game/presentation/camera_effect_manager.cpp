/*
 * Gives a stage its look (colour grading, background tint, bloom and the layers shown) and runs
 * the flash and the camera shake. Every colour change goes through ApplyLook, which remembers the
 * look in look_ so it can be applied again after a re-enable or a change of the contrast setting.
 * Grading and bloom belong to the renderer, which outlives the scene, so disabling turns the
 * grading off. The shake moves only the camera's draw offset and relies on isShaking to keep a
 * second one from starting.
 */
#include "game/presentation/camera_effect_manager.h"

#include <algorithm>
#include <cmath>

#include "game/core/session.h"

namespace game {

void CameraEffectManager::StageColors::describe(engine::Fields<StageColors>& f) {
    f.field("hueShift", &StageColors::hueShift);
    f.field("saturation", &StageColors::saturation);
    f.field("backgroundColor", &StageColors::backgroundColor);
}

void CameraEffectManager::PostProcessVolume::describe(engine::Fields<PostProcessVolume>& f) {
    f.field("bloomThreshold", &PostProcessVolume::bloomThreshold);
    f.field("bloomIntensity", &PostProcessVolume::bloomIntensity);
}

void CameraEffectManager::describe(engine::Fields<CameraEffectManager>& f) {
    f.field("stageColors", &CameraEffectManager::stageColors);
    f.field("postProcessVolume", &CameraEffectManager::postProcessVolume);
    f.field("flashEffect", &CameraEffectManager::flashEffect);
    f.field("backgrounds", &CameraEffectManager::backgrounds);
    f.field("backgroundParents", &CameraEffectManager::backgroundParents);
    f.field("stageLayers", &CameraEffectManager::stageLayers);
    f.field("shakeReach", &CameraEffectManager::shakeReach);
    f.field("shakeSeconds", &CameraEffectManager::shakeSeconds);
    f.field("highContrastBackground", &CameraEffectManager::highContrastBackground);
}

float CameraEffectManager::LerpAngle(float a, float b, float t) {
    // Takes the shorter way round the circle. From 350 to 10 the difference -340 becomes 20, so
    // halfway is 360; from 10 to 350 it becomes -20, so halfway is 0. The result is not wrapped
    // back into 0..360.
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0) delta += 360;
    if (delta > 180) delta -= 360;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

CameraEffectManager::StageColors CameraEffectManager::BlendLook(const StageColors& from,
                                                                const StageColors& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Color a = from.backgroundColor, b = to.backgroundColor;
    return {LerpAngle(from.hueShift, to.hueShift, t),
            LerpAngle(from.saturation, to.saturation, t),
            {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}};
}

const CameraEffectManager::StageColors* CameraEffectManager::ColorsOf(int stageIndex) const {
    // Callers treat null as a stage without a look of its own. The pointer refers into
    // stageColors, so the list must not change while ChangeStage holds it across frames.
    if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stageColors.size()) return nullptr;
    return &stageColors[static_cast<size_t>(stageIndex)];
}

void CameraEffectManager::ApplyLook(const StageColors& look) {
    // The look is stored undimmed; storing the dimmed tint would darken the background further
    // with every reapplication.
    look_ = look;
    if (colorGrading_) {
        colorGrading_->enabled = true;
        colorGrading_->hueShift = look.hueShift;
        colorGrading_->saturation = look.saturation;
    }
    // Noted so that onUpdate can tell when the setting no longer matches what is on screen.
    dimmed_ = HighContrast();
    const float dim = dimmed_ ? std::clamp(highContrastBackground, 0.0f, 1.0f) : 1.0f;
    engine::Color tint = look.backgroundColor;
    // With highContrastBackground 0.5 a channel of 0.8 becomes 0.4. Alpha is left alone, so layers
    // keep their transparency.
    tint.r *= dim;
    tint.g *= dim;
    tint.b *= dim;
    for (const auto& layer : backgrounds)
        if (layer) layer->map.color = tint;
}

bool CameraEffectManager::HighContrast() const {
    const Session* session = world().service<Session>();
    return session && session->activeData.gameSettings.bulletPalette == BulletPalette::HighContrast;
}

void CameraEffectManager::onStarted() {
    if (auto* render = world().service<engine::RenderSystem>()) mainCamera = &render->camera();
    if (mainCamera) defPosition = engine::Vec3(mainCamera->position, 0);
    // The manager's own bloom settings stand in when there is no renderer, so the writes below
    // have a target.
    bloom = &ownBloom_;
    if (auto* renderer = world().service<engine::Renderer>()) {
        bloom = &renderer->post().bloom;
        colorGrading_ = &renderer->post().colorGrading;
    }
    bloom->threshold = postProcessVolume.bloomThreshold;
    bloom->intensity = postProcessVolume.bloomIntensity;

    const Session* session = world().service<Session>();
    const int stageIndex = session ? session->stageIndex : 0;
    if (const StageColors* colors = ColorsOf(stageIndex)) ApplyLook(*colors);
    if (!backgroundParents.empty()) {
        // Stages 0 to 4 show the first parent and stages from 5 on show the second, so the two are
        // not active together.
        if (engine::Entity* regular = backgroundParents[0].get()) regular->setActive(stageIndex < 5);
        if (backgroundParents.size() > 1)
            if (engine::Entity* extra = backgroundParents[1].get()) extra->setActive(stageIndex > 4);
    }
    // A stage index with no layer of its own switches all of them off.
    for (size_t i = 0; i < stageLayers.size(); ++i)
        if (engine::Entity* layer = stageLayers[i].get()) layer->setActive(static_cast<int>(i) == stageIndex);
    // Sets the bloom switch from the user's setting now instead of leaving it as it was until the
    // first update.
    onUpdate();
}

// The renderer outlives the scene: the next scene (the title) must not keep this stage's hues.
void CameraEffectManager::onDisabled() {
    if (colorGrading_) colorGrading_->enabled = false;
    // The offset is put back here because a shake interrupted by disabling may not reach its own
    // last lines. Clearing isShaking lets a later shake start.
    if (mainCamera && isShaking) mainCamera->drawOffset = {};
    isShaking = false;
}

void CameraEffectManager::onEnabled() {
    // Before the start, look_ holds no stage's look and the renderer's grading has not been found,
    // so there is nothing to restore.
    if (started()) ApplyLook(look_);
}

bool CameraEffectManager::ReducedFlashing() const {
    const Session* session = world().service<Session>();
    return session && session->activeData.gameSettings.reducedFlashing;
}

// A change of the setting shows in the next frame, in play too.
void CameraEffectManager::onUpdate() {
    if (started() && dimmed_ != HighContrast()) ApplyLook(look_);
    const Session* session = world().service<Session>();
    if (bloom) bloom->enabled = session ? session->activeData.gameSettings.bloomEffect : true;
}

engine::Sequence CameraEffectManager::ChangeStage(int from, int to, float time) {
    const StageColors* a = ColorsOf(from);
    const StageColors* b = ColorsOf(to);
    if (!a || !b) co_return;
    // With time 2, the look is a quarter of the way after 0.5 seconds. A time of 0 skips the loop,
    // and with it the division, and goes straight to the target look below. Layers and parents are
    // not switched here.
    for (float counter = 0; counter < time; counter += world().clock().frameDeltaTime) {
        ApplyLook(BlendLook(*a, *b, counter / time));
        co_await engine::NextFrame();
    }
    ApplyLook(*b);
}

void CameraEffectManager::Flash(float range) {
    // With reduced flashing on, the effect is left untouched instead of being shown weaker.
    if (!flashEffect || ReducedFlashing()) return;
    flashEffect->cutOutRange = range;
    flashEffect->cover = 1;
    flashEffect->Uncover(0.1f);
}

void CameraEffectManager::Shake(float magnitude) {
    // A shake asked for during another is dropped; it neither extends nor strengthens the running
    // one.
    if (isShaking) return;
    const Session* session = world().service<Session>();
    if (session && !session->activeData.gameSettings.screenShake) return;
    startSequence("Shake", ShakeSequence(magnitude));
}

engine::Sequence CameraEffectManager::ShakeSequence(float magnitude) {
    constexpr float kStep = 0.05f;  // unscaled seconds between new directions
    isShaking = true;
    // The small subtraction keeps a float quotient just above a whole number from adding a step:
    // 0.3 seconds gives 6 steps, not 7, while 0.32 is rounded up to 7. Zero seconds gives no
    // steps.
    const int steps = static_cast<int>(std::ceil(shakeSeconds / kStep - 1e-3f));
    // With 6 steps the reach falls from full through 5/6 down to 1/6, and the reset after the loop
    // brings it to zero.
    for (int i = 0; i < steps; ++i) {
        // Full reach at first, settling to nothing by the end.
        const float reach = shakeReach * magnitude * (1 - static_cast<float>(i) / static_cast<float>(steps));
        const engine::Vec2 direction = engine::axisFromRotation(shakeRandom_.range(0.0f, 360.0f));
        // The offset is replaced, not added to, so steps cannot build up into a drift.
        if (mainCamera) mainCamera->drawOffset = direction * reach;
        co_await engine::UnscaledSeconds(kStep);
    }
    if (mainCamera) mainCamera->drawOffset = {};
    isShaking = false;
}

}  // namespace game
