// Drawing the canvases into the renderer's interface list.
#include "engine/render/render.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/ui_registry.h"

namespace engine::ui {

void drawInterface(const World& world, DrawList& list, TextRenderer* text, Vec2 interfaceSize) {
    for (const CanvasLayer& layer : collectLayers(world)) {
        Vec2 reference = layer.canvas->root().referenceResolution;
        DrawContext context{list,
                            text,
                            {interfaceSize.x / reference.x, interfaceSize.y / reference.y},
                            Sorting{layer.canvas->sortingOrder, 0},
                            world.clock().unscaledTime};
        for (const Element& e : layer.elements)
            if (e.visible()) e.graphic->draw(context, e.rect);
    }
}

void Registry::afterLateUpdate(World& world) {
    if (Renderer* renderer = world.service<Renderer>())
        drawInterface(world, renderer->interface(), world.service<TextRenderer>(), renderer->interfaceSize());
}

}  // namespace engine::ui
