// Sliders: a value in a range, moved by keys along its axis and by dragging.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

namespace {

// Maps between a value in a range, a fraction from 0 to 1 and a place along a track. Presses and
// drags become a fraction, keys become a step, and both end in setValue, which limits the value,
// moves the fill and handle and then notifies. The stored number is limited again when read, so
// code may change the range directly; the late update then brings the rectangles in line.
bool horizontalSlider(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool reversedSlider(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

float Slider::constrain(float v) const {
    // Ordered first because std::clamp needs lo <= hi, while minValue may be the larger.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
    return constrain(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
    placeFillAndHandle();
}

// Compares values as read, so pushing past the end of the range while already there fires nothing.
// The rectangles have moved before the handler runs.
void Slider::setValue(float v) {
    float before = value();
    setValueWithoutNotify(v);
    if (value() != before && onValueChanged) onValueChanged(value());
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also works with the range turned round: from 10 to 0, a value of 7.5 gives -2.5 / -10 =
    // 0.25.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool Slider::handleMove(MoveDirection d) {
    bool horizontal = horizontalSlider(direction);
    bool along = horizontal ? (d == MoveDirection::Left || d == MoveDirection::Right)
                            : (d == MoveDirection::Up || d == MoveDirection::Down);
    if (!along) return false;
    // Reported as used, so a move along the axis doesn't pass focus on even when the slider can't
    // change.
    if (!isInteractable()) return true;
    bool towardsMax = d == MoveDirection::Right || d == MoveDirection::Up;
    if (reversedSlider(direction)) towardsMax = !towardsMax;
    // A range of 0 to 5 steps by 0.5. With minValue the larger the step is negative, which still
    // leads towards maxValue.
    float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
    setValue(value() + (towardsMax ? step : -step));
    return true;
}

void Slider::setFromPoint(Vec2 p) {
    // Along the area the handle (else the fill) moves in, else the slider's own rectangle.
    Rect area;
    if (handleRect)
        area = handleRect->parentRect();
    else if (fillRect)
        area = fillRect->parentRect();
    else
        area = entityRect(entity());
    float t = horizontalSlider(direction) ? (area.width > 0 ? (p.x - area.x) / area.width : 0)
                                          : (area.height > 0 ? (p.y - area.y) / area.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    // The fraction so far runs from the left or bottom; a reversed slider counts from the other
    // end, so 0.25 becomes 0.75.
    if (reversedSlider(direction)) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::handlePointerDown(Vec2 p) {
    if (isInteractable()) setFromPoint(p);
}

void Slider::onDrag(Vec2 p, Vec2) {
    if (isInteractable()) setFromPoint(p);
}

void Slider::placeFillAndHandle() const {
    float t = normalizedValue();
    bool horizontal = horizontalSlider(direction);
    bool reversed = reversedSlider(direction);
    int axis = horizontal ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    // At 0.25 the fill's anchors run from 0 to 0.25 along the axis, or from 0.75 to 1 when
    // reversed.
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        set(reversed ? fill->anchorMin : fill->anchorMax, reversed ? 1 - t : t);
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        float at = reversed ? 1 - t : t;
        set(handle->anchorMin, at);
        set(handle->anchorMax, at);
    }
}

void Slider::onLateUpdate() {
    Selectable::onLateUpdate();
    placeFillAndHandle();
}

void Slider::describe(Fields<Slider>& f) {
    describeSelectable(f);
    f.field("minValue", &Slider::minValue);
    f.field("maxValue", &Slider::maxValue);
    f.field("wholeNumbers", &Slider::wholeNumbers);
    // Names value_ itself rather than going through setValue; value() limits it on reading.
    f.field("value", &Slider::value_);
    f.field("direction", &Slider::direction);
    f.field("fillRect", &Slider::fillRect);
    f.field("handleRect", &Slider::handleRect);
}

}  // namespace engine::ui
