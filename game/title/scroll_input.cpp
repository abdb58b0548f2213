/*
 * Scrolls a list by moving `content` until a chosen button's pivot meets the content's own.
 * Creation collects the buttons and snaps to the first; after that each update looks up the
 * focused entity in the collected list and snaps to it. Updates do not collect again, so
 * SetChildButtons has to be called after buttons are added, removed, shown or hidden.
 */
#include "game/title/scroll_input.h"

#include "engine/input/input.h"

namespace game {

using engine::ui::RectTransform;

void ScrollInput::describe(engine::Fields<ScrollInput>& f) {
    f.field("maxButtonCount", &ScrollInput::maxButtonCount);
    f.field("scrollRect", &ScrollInput::scrollRect);
    f.field("content", &ScrollInput::content);
}

void ScrollInput::onCreated() {
    SetChildButtons();
    SnapTo(0);
}

void ScrollInput::SetChildButtons() {
    childButtonList.clear();
    if (!content) return;
    for (engine::ui::Button* b : content->entity().getComponentsInChildren<engine::ui::Button>(true)) {
        RectTransform* rect = b->rectTransform();
        if (!rect || !b->entity().activeSelf()) continue;
        // SnapTo lines up pivots, so a pivot on the top edge is what brings the button's top, not
        // its middle, to the top.
        rect->pivot = {0.5f, 1};
        childButtonList.emplace_back(rect);
    }
}

void ScrollInput::SnapTo(RectTransform& target) {
    if (!content) return;
    // The layout runs first because the pivot positions read below depend on it.
    if (scrollRect) engine::ui::updateLayout(scrollRect->entity());
    // Both pivots in the scroll view's space (canvas units: widgets neither turn nor scale).
    content->anchoredPosition = content->pivotPosition() - target.pivotPosition();
}

void ScrollInput::SnapTo(size_t index) {
    if (index < childButtonList.size())
        if (RectTransform* target = childButtonList[index].get()) SnapTo(*target);
}

void ScrollInput::onUpdate() {
    if (childButtonList.size() <= static_cast<size_t>(std::max(0, maxButtonCount))) return;
    const engine::InputState& in = engine::input(world());
    // No snapping during a press, or it would pull the content back against the drag.
    if (in.pointerHeld(0)) return;
    auto* events = engine::ui::EventSystem::current(world());
    engine::Entity* focused = events ? events->selectedEntity() : nullptr;
    if (!focused) return;
    // With 10 buttons and maxButtonCount 6 this is 5: indices 0 to 4 snap, and index 4 already
    // shows the last six, so 5 to 9 leave the scroll alone.
    size_t lastToSnap = childButtonList.size() - static_cast<size_t>(maxButtonCount) + 1;
    for (size_t i = 0; i < childButtonList.size(); ++i) {
        RectTransform* button = childButtonList[i].get();
        if (!button || &button->entity() != focused) continue;
        // Without a focused button the next updates return early, so the dragged position stays.
        if (in.pointerReleased(0))
            events->clearSelected();
        else if (i < lastToSnap)
            SnapTo(*button);
    }
}

}  // namespace game
