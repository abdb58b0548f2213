// Scroll views: the content rectangle dragged inside a viewport.
#include <algorithm>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

Rect ScrollView::viewportRect() const {
    if (const RectTransform* v = viewport.get()) return v->rect();
    return entityRect(entity());
}

// 0..1 per axis: how far the viewport has travelled across the hidden part of the content.
Vec2 ScrollView::normalizedPosition() const {
    const RectTransform* c = content.get();
    if (!c) return {};
    Rect view = viewportRect(), r = c->rect();
    float hiddenX = r.width - view.width, hiddenY = r.height - view.height;
    return {hiddenX > 0 ? std::clamp((view.x - r.x) / hiddenX, 0.0f, 1.0f) : 0,
            hiddenY > 0 ? std::clamp((view.y - r.y) / hiddenY, 0.0f, 1.0f) : 0};
}

void ScrollView::setNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 before = normalizedPosition();
    Rect view = viewportRect(), r = c->rect();
    float hiddenX = r.width - view.width, hiddenY = r.height - view.height;
    // The content's left / bottom edge sits p times the hidden part before the viewport's.
    if (hiddenX > 0) c->anchoredPosition.x += (view.x - std::clamp(p.x, 0.0f, 1.0f) * hiddenX) - r.x;
    if (hiddenY > 0) c->anchoredPosition.y += (view.y - std::clamp(p.y, 0.0f, 1.0f) * hiddenY) - r.y;
    if (normalizedPosition() != before && onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollView::onDrag(Vec2, Vec2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 before = normalizedPosition();
    Rect view = viewportRect(), r = c->rect();
    // Kept between showing either edge; content smaller than the view stays put.
    auto clampShift = [](float shift, float contentMin, float contentSize, float viewMin, float viewSize) {
        float hidden = contentSize - viewSize;
        if (hidden <= 0) return 0.0f;
        float lo = viewMin - hidden - contentMin, hi = viewMin - contentMin;
        return std::clamp(shift, lo, hi);
    };
    if (horizontal) c->anchoredPosition.x += clampShift(delta.x, r.x, r.width, view.x, view.width);
    if (vertical) c->anchoredPosition.y += clampShift(delta.y, r.y, r.height, view.y, view.height);
    if (normalizedPosition() != before && onValueChanged) onValueChanged(normalizedPosition());
}

void ScrollView::describe(Fields<ScrollView>& f) {
    f.field("content", &ScrollView::content);
    f.field("viewport", &ScrollView::viewport);
    f.field("horizontal", &ScrollView::horizontal);
    f.field("vertical", &ScrollView::vertical);
}

}  // namespace engine::ui
