// Grids of widgets placed row by row.
#include <algorithm>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

// Turns the active child rectangles into grid positions: the children are gathered first, then the
// group's own height is settled, then the cells are placed from the resulting rectangle. The tree
// walk runs from the root down, so a nested group measures itself against a rectangle its parent
// has already placed. Running it again recomputes the positions without accumulating offsets.
void LayoutGroup::arrange() {
    RectTransform* own = entity().getComponent<RectTransform>();
    std::vector<RectTransform*> cells;
    for (Transform* t : transform().children()) {
        Entity& child = t->entity();
        if (!child.activeSelf()) continue;
        if (RectTransform* rt = child.getComponent<RectTransform>()) cells.push_back(rt);
    }
    int across = std::max(1, columns);
    // Rounds up, so a part-filled last row counts: 7 cells across 3 give (7 + 2) / 3 = 3 rows, and
    // no cells give 0.
    int rows = (static_cast<int>(cells.size()) + across - 1) / across;
    if (fitHeight && own) {
        float height = padding * 2 + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
        // sizeDelta is added to the span of the anchors, so adding the difference works for fixed
        // and stretched anchors alike.
        own->sizeDelta.y += height - own->rect().height;
    }
    // Read after the height change, which can move the top edge the rows hang from.
    Rect r = entityRect(entity());
    float gridWidth = across * cellSize.x + (across - 1) * spacing.x;
    float left = r.x + (r.width - gridWidth) / 2, top = r.y + r.height - padding;
    for (size_t i = 0; i < cells.size(); ++i) {
        RectTransform& cell = *cells[i];
        int row = static_cast<int>(i) / across, column = static_cast<int>(i) % across;
        Vec2 lowerLeft{left + column * (cellSize.x + spacing.x),
                       top - row * (cellSize.y + spacing.y) - cellSize.y};
        // Anchored at this rectangle's top-left corner, whatever the cell's pivot.
        cell.anchorMin = cell.anchorMax = {0, 1};
        cell.sizeDelta = cellSize;
        Vec2 pivotAt = lowerLeft + Vec2{cellSize.x * cell.pivot.x, cellSize.y * cell.pivot.y};
        cell.anchoredPosition = pivotAt - Vec2{r.x, r.y + r.height};
    }
}

void LayoutGroup::describe(Fields<LayoutGroup>& f) {
    f.field("columns", &LayoutGroup::columns);
    f.field("cellSize", &LayoutGroup::cellSize);
    f.field("spacing", &LayoutGroup::spacing);
    f.field("padding", &LayoutGroup::padding);
    f.field("fitHeight", &LayoutGroup::fitHeight);
}

void updateLayout(Entity& root) {
    if (!root.activeInHierarchy()) return;
    if (auto* group = root.getComponent<LayoutGroup>(); group && group->enabled()) group->arrange();
    for (Transform* t : root.transform().children()) updateLayout(t->entity());
}

}  // namespace engine::ui
