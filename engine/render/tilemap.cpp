/*
 * Draws the part of a tile grid that overlaps the view, one stretched sprite per cell.
 */
#include <cmath>

#include "engine/render/effects.h"

namespace engine {

void TileMap::draw(DrawList& list, Vec2 offset, Vec2 viewMin, Vec2 viewMax) const {
    // The loops index cells without further checks, so a short array must stop here.
    if (width <= 0 || height <= 0 || cellSize <= 0 || cells.size() < size_t(width) * height) return;
    Vec2 o = origin + offset;
    int x0 = std::max(0, int(std::floor((viewMin.x - o.x) / cellSize)));
    int y0 = std::max(0, int(std::floor((viewMin.y - o.y) / cellSize)));
    // Floor matters when the view ends before the grid: -0.5 becomes -1 and the loop is empty,
    // where truncation to 0 would draw a column. With cells of 2 and a view from 3 to 7, columns 1
    // to 3 are drawn.
    int x1 = std::min(width - 1, int(std::floor((viewMax.x - o.x) / cellSize)));
    int y1 = std::min(height - 1, int(std::floor((viewMax.y - o.y) / cellSize)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int tile = cells[size_t(y) * width + x];
            if (tile < 0 || size_t(tile) >= palette.size() || !palette[size_t(tile)]) continue;
            const Sprite* s = palette[size_t(tile)];
            Vec2 centre = o + Vec2{(x + 0.5f) * cellSize, (y + 0.5f) * cellSize};
            Vec2 size = s->size();
            // Each tile fills its cell whatever its pixel size; the pivot is ignored.
            Vec2 at = centre + Vec2{(s->pivot.x - 0.5f) * cellSize, (s->pivot.y - 0.5f) * cellSize};
            list.sprite({.sprite = s,
                         .position = at,
                         .scale = {cellSize / size.x, cellSize / size.y},
                         .tint = color,
                         .sorting = sorting});
        }
}

}  // namespace engine
