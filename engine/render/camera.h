#pragma once
// The orthographic main camera: a view of fixed size in world units (set by content, not
// by the window), placed in a rectangle of the window. Three spaces:
//   world     world units, y up
//   viewport  0..1 across the camera's rectangle, (0, 0) its bottom-left corner
//   screen    window pixels (drawable pixels on high-DPI screens), (0, 0) the window's
//             bottom-left corner, y up
#include "engine/scene/math.h"

namespace engine {

// A rectangle in normalised window units (0..1) or pixels, from its bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const Rect&) const = default;
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// The normalised rectangle that shows `designAspect` (width / height) as large as it fits
// in a screen of `screenAspect`, centred, with bars above and below or left and right.
Rect letterboxRect(float screenAspect, float designAspect);

struct CameraDef {
    float orthographicSize = 10;  // half the view's height, world units
    float aspect = 9.0f / 16.0f;  // view width / height
    Vec2 position;                // centre of the view, world units
};

class Camera {
public:
    explicit Camera(const CameraDef& def = {});

    float orthographicSize = 10;
    float aspect = 9.0f / 16.0f;
    Vec2 position;
    // Moves only what is drawn (a screen shake), world units: the conversions below, the view
    // that decides what is seen and everything play reads of the camera ignore it, so a shake
    // neither moves where a pointer lands nor changes the game.
    Vec2 drawOffset;
    Rect viewportRect;             // normalised window rectangle the view is drawn into
    Color background{0, 0, 0, 1};  // what the view is cleared to
    Color barColor{0, 0, 0, 1};    // the window outside viewportRect (the letterbox bars)

    // The window's size in pixels; the renderer sets it every frame.
    void setScreenSize(int widthPixels, int heightPixels);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    float halfHeight() const { return orthographicSize; }
    float halfWidth() const { return orthographicSize * aspect; }
    // World rectangle of the view: min is the bottom-left corner.
    Vec2 worldMin() const { return position - Vec2{halfWidth(), halfHeight()}; }
    Vec2 worldMax() const { return position + Vec2{halfWidth(), halfHeight()}; }
    // The view's rectangle in window pixels.
    Rect pixelRect() const;

    Vec2 worldToViewport(Vec2 world) const;
    Vec2 viewportToWorld(Vec2 viewport) const;
    Vec2 viewportToScreen(Vec2 viewport) const;
    Vec2 screenToViewport(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const { return viewportToScreen(worldToViewport(world)); }
    Vec2 screenToWorld(Vec2 screen) const { return viewportToWorld(screenToViewport(screen)); }

    // Does a circle of `radius` world units around `center` touch the view?
    bool overlaps(Vec2 center, float radius) const {  // every renderer asks, every frame
        const Vec2 min = worldMin(), max = worldMax();
        return center.x + radius >= min.x && center.x - radius <= max.x && center.y + radius >= min.y &&
               center.y - radius <= max.y;
    }

private:
    int screenWidth_ = 540, screenHeight_ = 960;
};

}  // namespace engine
