// Drawing the canvases into the renderer's interface list.
#include <algorithm>
#include <cmath>

#include "engine/render/render.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/ui_registry.h"

namespace engine::ui {

namespace {

// Sorting comes from the layer's own canvas, resolution and text scale from its root. An interface
// of 1920x1080 over a reference of 960x540 gives a scale of 2 on both axes; the axes are scaled
// separately, so another aspect ratio stretches. A text scale that is not finite becomes 1, since
// clamping would let a NaN through.
DrawContext contextOf(const CanvasLayer& layer, DrawList& list, TextRenderer* text, Vec2 interfaceSize,
                      const World& world) {
    const Canvas& root = layer.canvas->root();
    Vec2 reference = root.referenceResolution;
    return DrawContext{list,
                       text,
                       {interfaceSize.x / reference.x, interfaceSize.y / reference.y},
                       Sorting{layer.canvas->sortingOrder, 0},
                       world.clock().unscaledTime,
                       std::isfinite(root.textScale) ? std::clamp(root.textScale, 1.0f, 4.0f) : 1.0f};
}

}  // namespace

void drawInterface(const World& world, DrawList& list, TextRenderer* text, Vec2 interfaceSize) {
    for (const CanvasLayer& layer : collectLayers(world)) {
        DrawContext context = contextOf(layer, list, text, interfaceSize, world);
        for (const Element& e : layer.elements) {
            if (!e.visible()) continue;
            Rect inside = intersect(e.rect, e.clip);
            // The intersection is never larger than the element, so equal sizes mean nothing is
            // cut off and the clipping can be skipped.
            if (inside.width >= e.rect.width && inside.height >= e.rect.height) {
                e.graphic->draw(context, e.rect);
                continue;
            }
            // Half inside a scroll view's viewport: only what the viewport shows is drawn.
            DrawList::Mark before = list.mark();
            e.graphic->draw(context, e.rect);
            // Works from the mark, so what earlier elements drew is left alone. The clip is in
            // canvas units and the list in interface units, hence the conversion.
            list.clip(before, context.toInterface({e.clip.x, e.clip.y}),
                      context.toInterface({e.clip.x + e.clip.width, e.clip.y + e.clip.height}));
        }
    }
}

// Leaves out empty and fully transparent texts. Unlike visibleTextBoxes(), it does not check
// whether an image covers them.
std::vector<const Text*> visibleTexts(const World& world) {
    std::vector<const Text*> texts;
    for (const CanvasLayer& layer : collectLayers(world))
        for (const Element& e : layer.elements) {
            auto* text = dynamic_cast<const Text*>(e.graphic);
            if (text && e.visible() && !text->text.empty() && text->drawColor().a > 0) texts.push_back(text);
        }
    return texts;
}

// Collects texts and covers first and filters afterwards, because an image that hides a text comes
// later in the draw order.
std::vector<TextBox> visibleTextBoxes(const World& world, TextRenderer& text, Vec2 interfaceSize) {
    struct Laid {
        TextBox box;
        size_t order;  // in the frame's draw order
    };
    std::vector<Laid> laid;
    std::vector<std::pair<Rect, size_t>> covers;  // plain opaque images, by draw order
    DrawList scratch;                             // nothing is drawn into it
    size_t order = 0;
    for (const CanvasLayer& layer : collectLayers(world)) {
        DrawContext context = contextOf(layer, scratch, &text, interfaceSize, world);
        for (const Element& e : layer.elements) {
            ++order;
            if (!e.visible()) continue;
            if (auto* image = dynamic_cast<const Image*>(e.graphic)) {
                // Only an unfilled image without a sprite and with full alpha surely hides what is
                // beneath, and only within its clipped part.
                if (!image->sprite && image->fillMethod == FillMethod::None && image->drawColor().a >= 1)
                    covers.emplace_back(intersect(e.rect, e.clip), order);
                continue;
            }
            auto* shown = dynamic_cast<const Text*>(e.graphic);
            if (!shown || shown->text.empty() || shown->drawColor().a <= 0) continue;
            const Text::Layout l = shown->layout(context, e.rect);
            const Rect& b = l.box;
            // The layout is in interface units and is divided back to canvas units to compare with
            // the covers: at a scale of 2, x = 200 becomes 100.
            laid.push_back({{shown,
                             e.rect,
                             {b.x / context.scale.x, b.y / context.scale.y, b.width / context.scale.x,
                              b.height / context.scale.y},
                             l.draw.size / context.scale.y},
                            order});
        }
    }
    auto within = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    std::vector<TextBox> boxes;
    for (const Laid& t : laid) {
        const bool hidden = std::any_of(covers.begin(), covers.end(), [&](const auto& cover) {
            // One later image must contain the whole letter box; a text partly covered, or hidden
            // only by two images together, is still reported.
            return cover.second > t.order && within(t.box.letters, cover.first);
        });
        if (!hidden) boxes.push_back(t.box);
    }
    return boxes;
}

// Runs after the late updates, so it draws the positions they left. Without a renderer nothing is
// drawn; without a text renderer only texts are skipped.
void Registry::afterLateUpdate(World& world) {
    if (Renderer* renderer = world.service<Renderer>())
        drawInterface(world, renderer->interface(), world.service<TextRenderer>(), renderer->interfaceSize());
}

}  // namespace engine::ui
