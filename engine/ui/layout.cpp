// Anchored rectangles, worked out on demand from the parents up to the canvas.
#include <algorithm>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

namespace {

const Entity* parentEntity(const Entity& e) {
    Transform* p = e.transform().parent();
    return p ? &p->entity() : nullptr;
}

// The search for an outer canvas starts at the parent, so that e's own canvas is not taken for
// one.
bool isRootCanvas(const Entity& e, const Canvas* c) {
    if (!c) return false;
    const Entity* p = parentEntity(e);
    return !p || !p->getComponentInParent<Canvas>();
}

// Calls back into entityRect, so the two climb the tree together until a root canvas or an entity
// with no parent. The latter falls back to a fixed rectangle equal to Canvas's default resolution.
Rect parentRectOf(const Entity& e) {
    if (const Entity* p = parentEntity(e)) return entityRect(*p);
    return Rect{0, 0, 1080, 1920};
}

}  // namespace

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give a size of zero, never a negative one: x spans 0..10 and
    // 20..30 yield x = 20 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect entityRect(const Entity& e) {
    const Canvas* canvas = e.getComponent<Canvas>();
    // Tested before the RectTransform, so one placed on the root canvas's entity has no effect on
    // its rectangle.
    if (isRootCanvas(e, canvas)) return canvas->rect();
    if (const RectTransform* rt = e.getComponent<RectTransform>()) return rt->rectIn(parentRectOf(e));
    return parentRectOf(e);
}

Rect RectTransform::rectIn(const Rect& parent) const {
    Vec2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vec2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    // With equal anchors hi - lo is zero and sizeDelta is the whole size. Stretched across a 1000
    // x 500 parent, a sizeDelta of (-100, -50) gives 900 x 450; with a centred pivot and no offset
    // that sits at (50, 25).
    Vec2 size = hi - lo + sizeDelta;
    Vec2 pivotAt = Vec2{lerp(lo.x, hi.x, pivot.x), lerp(lo.y, hi.y, pivot.y)} + anchoredPosition;
    return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    return entityRect(entity());
}

Rect RectTransform::parentRect() const {
    return parentRectOf(entity());
}

Vec2 RectTransform::pivotPosition() const {
    Rect r = rect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

Vec2 RectTransform::size() const {
    Rect r = rect();
    return {r.width, r.height};
}

// The pivot is left as it is: with no offset and no added size, the result is the parent's
// rectangle whatever the pivot.
void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = offsetMin + sizeDelta.
    sizeDelta = offsetMax - offsetMin;
    // Uses the pivot as it is now, so set the pivot first. Offsets (10, 20) and (-30, -40) with a
    // centred pivot give sizeDelta (-40, -60) and anchoredPosition (-10, -10).
    anchoredPosition = offsetMin + Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

void RectTransform::describe(Fields<RectTransform>& f) {
    f.field("anchorMin", &RectTransform::anchorMin);
    f.field("anchorMax", &RectTransform::anchorMax);
    f.field("pivot", &RectTransform::pivot);
    f.field("anchoredPosition", &RectTransform::anchoredPosition);
    f.field("sizeDelta", &RectTransform::sizeDelta);
}

const Canvas& Canvas::root() const {
    const Entity* p = parentEntity(entity());
    const Canvas* outer = p ? p->getComponentInParent<Canvas>() : nullptr;
    return outer ? outer->root() : *this;
}

Rect Canvas::rect() const {
    // The root answers from its resolution alone, which ends the climb; going through entityRect
    // here would call straight back into this method.
    if (&root() == this) return {0, 0, referenceResolution.x, referenceResolution.y};
    if (const RectTransform* rt = entity().getComponent<RectTransform>())
        return rt->rectIn(parentRectOf(entity()));
    return parentRectOf(entity());
}

void Canvas::onEnabled() {
    Registry::of(world()).canvases.push_back(this);
}

void Canvas::onDisabled() {
    // The registry holds plain pointers, so a canvas has to take itself out when disabled.
    std::erase(Registry::of(world()).canvases, this);
}

void Canvas::describe(Fields<Canvas>& f) {
    f.field("sortingOrder", &Canvas::sortingOrder);
    f.field("referenceResolution", &Canvas::referenceResolution);
    f.field("hitTestEnabled", &Canvas::hitTestEnabled);
    f.field("textScale", &Canvas::textScale);
}

}  // namespace engine::ui
