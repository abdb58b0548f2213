// The world's widgets: the registry system and the canvases' graphics in draw order.
#include <algorithm>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

// Keeps a registry per world and flattens its widget trees into layers of elements. One accessor
// creates the registry on first use; the other leaves the world alone, and the layers come back
// empty when it finds none. The walk under a canvas hands the parent rectangle and the clip down,
// while nested canvases split off into layers of their own, sorted at the end.
Registry& Registry::of(World& world) {
    if (Registry* r = world.service<Registry>()) return *r;
    Registry& r = world.emplaceSystem<Registry>();
    world.setService<Registry>(&r);
    return r;
}

const Registry* Registry::find(const World& world) {
    return world.service<Registry>();
}

bool Element::visible() const {
    Rect r = intersect(rect, clip);
    return r.width > 0 && r.height > 0;
}

namespace {

constexpr Rect kUnclipped{-1e9f, -1e9f, 2e9f, 2e9f};

void collect(const Entity& e, const Rect& rect, const Rect& clip, std::vector<Element>& out) {
    Graphic* g = e.getComponent<Graphic>();
    // Goes in before the graphics of the children, so the list runs from back to front.
    if (g && g->enabled()) out.push_back({g, rect, clip});
    Rect inner = clip;
    // The view's own graphic keeps the outer clip; its children get the narrowed one, so nested
    // views intersect.
    if (const ScrollView* view = e.getComponent<ScrollView>(); view && view->enabled())
        inner = intersect(clip, view->viewportRect());
    for (const Transform* t : e.transform().children()) {
        const Entity& child = t->entity();
        if (!child.activeInHierarchy() || child.getComponent<Canvas>()) continue;
        const RectTransform* rt = child.getComponent<RectTransform>();
        collect(child, rt ? rt->rectIn(rect) : rect, inner, out);
    }
}

}  // namespace

std::vector<CanvasLayer> collectLayers(const World& world) {
    std::vector<CanvasLayer> layers;
    const Registry* registry = Registry::find(world);
    if (!registry) return layers;
    for (Canvas* canvas : registry->canvases) {
        CanvasLayer layer{canvas};
        // Walks out through the enclosing canvases, so one with hit tests off switches them off
        // for those nested in it too.
        for (const Canvas* c = canvas; c;) {
            if (!c->hitTestEnabled) layer.hitTestEnabled = false;
            Transform* p = c->entity().transform().parent();
            c = p ? p->entity().getComponentInParent<Canvas>() : nullptr;
        }
        collect(canvas->entity(), canvas->rect(), kUnclipped, layer.elements);
        layers.push_back(std::move(layer));
    }
    // Stable, so canvases of equal sortingOrder keep their order in the registry.
    std::stable_sort(layers.begin(), layers.end(), [](const CanvasLayer& a, const CanvasLayer& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
    return layers;
}

}  // namespace engine::ui
