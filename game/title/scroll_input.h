#pragma once
// Keeps the focused button of a long list in view for keys and the gamepad: the focused button
// is brought to the top of the scroll view until the last maxButtonCount buttons are all in
// view. Pointer users scroll by dragging; a button they tap gives its focus back on release.
#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class ScrollInput : public engine::Component {
public:
    static constexpr const char* kTypeName = "ScrollInput";
    int32_t maxButtonCount = 6;
    engine::Ref<engine::ui::ScrollView> scrollRect;
    engine::Ref<engine::ui::RectTransform> content;

    // Every button under `content` whose own entity is active, in order, pivots at the middle of
    // their top edges.
    void SetChildButtons();
    // Scrolls so that `target` (or the child button at `index`) is at the top of the view.
    void SnapTo(engine::ui::RectTransform& target);
    void SnapTo(size_t index);
    size_t ChildButtonCount() const { return childButtonList.size(); }

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<ScrollInput>& f);

private:
    std::vector<engine::Ref<engine::ui::RectTransform>> childButtonList;
};

}  // namespace game
