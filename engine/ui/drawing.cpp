// Drawing the canvases into the renderer's interface list.
#include "engine/render/render.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/ui_registry.h"

namespace engine::ui {

// Walks the canvas layers in the order collectLayers gives them and lets the graphic of each
// visible element draw itself through a DrawContext built once per layer. The registry runs this
// after late update into the renderer's interface list, and skips it in a world without a Renderer
// service. visibleTexts walks the same layers but gathers texts instead of drawing.
void drawInterface(const World& world, DrawList& list, TextRenderer* text, Vec2 interfaceSize) {
    for (const CanvasLayer& layer : collectLayers(world)) {
        Vec2 reference = layer.canvas->root().referenceResolution;
        DrawContext context{list,
                            text,
                            {interfaceSize.x / reference.x, interfaceSize.y / reference.y},
                            Sorting{layer.canvas->sortingOrder, 0},
                            world.clock().unscaledTime};
        for (const Element& e : layer.elements) {
            if (!e.visible()) continue;
            Rect inside = intersect(e.rect, e.clip);
            if (inside.width >= e.rect.width && inside.height >= e.rect.height) {
                e.graphic->draw(context, e.rect);
                continue;
            }
            // Half inside a scroll view's viewport: only what the viewport shows is drawn.
            DrawList::Mark before = list.mark();
            // The mark is taken before this draw so that the clip covers just what this graphic
            // adds; its corners are converted because e.clip is in canvas units.
            e.graphic->draw(context, e.rect);
            list.clip(before, context.toInterface({e.clip.x, e.clip.y}),
                      context.toInterface({e.clip.x + e.clip.width, e.clip.y + e.clip.height}));
        }
    }
}

std::vector<const Text*> visibleTexts(const World& world) {
    std::vector<const Text*> texts;
    for (const CanvasLayer& layer : collectLayers(world))
        for (const Element& e : layer.elements) {
            auto* text = dynamic_cast<const Text*>(e.graphic);
            // A text that is empty or fully transparent is left out, even when its element is
            // visible.
            if (text && e.visible() && !text->text.empty() && text->drawColor().a > 0) texts.push_back(text);
        }
    return texts;
}

void Registry::afterLateUpdate(World& world) {
    if (Renderer* renderer = world.service<Renderer>())
        drawInterface(world, renderer->interface(), world.service<TextRenderer>(), renderer->interfaceSize());
}

}  // namespace engine::ui
