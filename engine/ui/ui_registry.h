#pragma once
// What the widgets of one world share, private to the module: the enabled canvases and
// selectables, and the canvases' graphics in draw order.
#include <vector>

#include "engine/ui/ui.h"

namespace engine::ui {

// Owned by the world as a system, so it outlives every entity (widgets leave it in onDisabled).
struct Registry : System {
    std::vector<Canvas*> canvases;  // in the order enabled
    std::vector<Selectable*> selectables;

    // Draws the canvases for the world's renderer, when it has one.
    void afterLateUpdate(World& world) override;

    static Registry& of(World& world);
    static const Registry* find(const World& world);
};

// A graphic with its rectangle and the viewport it is seen through, in canvas units.
struct Element {
    Graphic* graphic = nullptr;
    Rect rect;
    Rect clip;
    bool visible() const;  // rect overlaps clip
    bool contains(Vec2 p) const { return rect.contains(p) && clip.contains(p); }
};

struct CanvasLayer {
    Canvas* canvas = nullptr;
    bool hitTestEnabled = true;     // its own and every enclosing canvas's switch
    std::vector<Element> elements;  // draw order
};

// Every active canvas, lowest sorting order first (ties: the one enabled first), with its graphics
// in draw order: a parent before its children, siblings in order. Nested canvases are layers of
// their own.
std::vector<CanvasLayer> collectLayers(const World& world);

// The rectangle an entity of a widget tree lays its children out in (canvas units).
Rect entityRect(const Entity& entity);

Rect intersect(const Rect& a, const Rect& b);

}  // namespace engine::ui
