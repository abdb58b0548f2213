#include "game/presentation/screen_size_fitter.h"

#include "engine/render/render.h"
#include "game/core/session.h"

namespace game {

void ScreenSizeFitter::describe(engine::Fields<ScreenSizeFitter>& f) {
    f.field("screenRatioType", &ScreenSizeFitter::screenRatioType);
    f.field("baseSize", &ScreenSizeFitter::baseSize);
    f.field("barColor", &ScreenSizeFitter::barColor);
}

engine::Rect ScreenSizeFitter::FitRect(float screenWidth, float screenHeight, engine::Vec2 baseSize) {
    if (screenWidth <= 0 || screenHeight <= 0 || baseSize.x <= 0 || baseSize.y <= 0) return {};
    const float a = screenWidth / screenHeight, b = baseSize.x / baseSize.y;
    if (a < b) {
        const float h = a / b;  // narrower than the design: bars above and below
        return {0, (1 - h) / 2, 1, h};
    }
    const float w = b / a;
    return {(1 - w) / 2, 0, w, 1};
}

float ScreenSizeFitter::RenderScale(Quality quality) {
    switch (quality) {
        case Quality::VeryLow:
            return 0.25f;
        case Quality::Low:
            return 0.5f;
        case Quality::Medium:
            return 1;
    }
    return 1;
}

ScreenSizeFitter::Quality ScreenSizeFitter::quality() const {
    const Session* session = world().service<Session>();
    return session ? session->quality : Quality::Medium;
}

void ScreenSizeFitter::onStarted() {
    if (auto* render = world().service<engine::RenderSystem>()) _camera = &render->camera();
    ApplyQuality();
    Fit();
}

void ScreenSizeFitter::onUpdate() {
    Fit();
}

void ScreenSizeFitter::ChangeQuality() {
    Session* session = world().service<Session>();
    if (!session) return;
    switch (session->quality) {
        case Quality::VeryLow:
            session->quality = Quality::Low;
            break;
        case Quality::Low:
            session->quality = Quality::Medium;
            break;
        case Quality::Medium:
            session->quality = Quality::VeryLow;
            break;
    }
    ApplyQuality();
}

void ScreenSizeFitter::ApplyQuality() {
    if (auto* renderer = world().service<engine::Renderer>())
        renderer->post().renderScale = RenderScale(quality());
}

// Normal fits as Fixed does: from the authored size, every frame. Scaling the camera's size by
// a screen factor on top of what the last frame left would shrink or grow the picture without
// end; the camera's size is the authored one and stays so.
void ScreenSizeFitter::Fit() {
    if (!_camera) return;
    _camera->viewportRect = FitRect(float(_camera->screenWidth()), float(_camera->screenHeight()), baseSize);
    _camera->barColor = barColor;
    if (auto* renderer = world().service<engine::Renderer>(); renderer && baseSize.x > 0 && baseSize.y > 0)
        renderer->setDesignAspect(baseSize.x / baseSize.y);
}

}  // namespace game
