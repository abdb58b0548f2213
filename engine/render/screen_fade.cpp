#include <algorithm>

#include "engine/render/components.h"
#include "engine/render/render.h"

namespace engine {

void ScreenFade::describe(Fields<ScreenFade>& f) {
    f.field("color", &ScreenFade::color).field("cover", &ScreenFade::cover).field("cutOutRange", &ScreenFade::cutOutRange);
}

void ScreenFade::FadeTo(float target, float seconds, bool unscaled, std::function<void()> done) {
    from_ = cover;
    to_ = std::clamp(target, 0.0f, 1.0f);
    seconds_ = std::max(seconds, 0.0f);
    elapsed_ = 0;
    unscaled_ = unscaled;
    done_ = std::move(done);
    fading_ = true;
    if (seconds_ == 0) onUpdate();
}

void ScreenFade::onUpdate() {
    if (!fading_) return;
    const Clock& clock = world().clock();
    elapsed_ += unscaled_ ? clock.unscaledDeltaTime : clock.frameDeltaTime;
    // A frame's worth of float rounding must not leave the fade one frame short.
    float t = seconds_ > 0 ? std::min(1.0f, elapsed_ / seconds_ + 1e-5f) : 1.0f;
    cover = lerp(from_, to_, t);
    if (t < 1) return;
    cover = to_;
    fading_ = false;
    // The action may start another transition, so take it out first.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

void ScreenFade::onLateUpdate() {
    if (cover <= 0) return;
    if (Renderer* renderer = world().service<Renderer>()) renderer->fade(color, cover, cutOutRange);
}

}  // namespace engine
