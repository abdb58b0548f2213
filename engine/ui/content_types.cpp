// The widget components by their content names.
#include "engine/content/content.h"
#include "engine/ui/ui.h"

namespace engine::ui {

// Adds the interface's component types to a content registry, one call per type, so a new widget
// type needs its own line here to be registered with them.
void registerTypes(ContentRegistry& registry) {
    registry.component<RectTransform>();
    registry.component<Canvas>();
    registry.component<LayoutGroup>();
    registry.component<Image>();
    registry.component<Text>();
    registry.component<Button>();
    registry.component<Slider>();
    registry.component<TextField>();
    registry.component<ScrollView>();
    registry.component<EventSystem>();
}

}  // namespace engine::ui
