/*
 * Converts points between world, viewport and screen space by scaling and shifting from a
 * rectangle's bottom-left corner. The world side rests on position, orthographicSize and aspect,
 * the screen side on viewportRect and the last setScreenSize(), so these must be current before a
 * conversion.
 */
#include "engine/render/camera.h"

namespace engine {

Rect letterboxRect(float screenAspect, float designAspect) {
    // A default Rect covers the whole window, so an aspect of zero or less means no bars.
    if (screenAspect <= 0 || designAspect <= 0) return {};
    if (screenAspect < designAspect) {
        // Screen 0.5 against design 1 gives h = 0.5 and y = 0.25: bars above and below.
        float h = screenAspect / designAspect;
        return {0, (1 - h) / 2, 1, h};
    }
    float w = designAspect / screenAspect;
    return {(1 - w) / 2, 0, w, 1};
}

Camera::Camera(const CameraDef& def)
    : orthographicSize(def.orthographicSize), aspect(def.aspect), position(def.position) {}

void Camera::setScreenSize(int widthPixels, int heightPixels) {
    // At least one pixel keeps the divisors in screenToViewport() from becoming zero in a window
    // without area.
    screenWidth_ = widthPixels > 0 ? widthPixels : 1;
    screenHeight_ = heightPixels > 0 ? heightPixels : 1;
}

Rect Camera::pixelRect() const {
    return {viewportRect.x * screenWidth_, viewportRect.y * screenHeight_, viewportRect.width * screenWidth_,
            viewportRect.height * screenHeight_};
}

Vec2 Camera::worldToViewport(Vec2 world) const {
    Vec2 min = worldMin();
    return {(world.x - min.x) / (2 * halfWidth()), (world.y - min.y) / (2 * halfHeight())};
}

Vec2 Camera::viewportToWorld(Vec2 viewport) const {
    Vec2 min = worldMin();
    return {min.x + viewport.x * 2 * halfWidth(), min.y + viewport.y * 2 * halfHeight()};
}

Vec2 Camera::viewportToScreen(Vec2 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height};
}

Vec2 Camera::screenToViewport(Vec2 screen) const {
    Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height};
}

}  // namespace engine
