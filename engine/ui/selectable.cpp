// Widgets that take focus: their state, their look, and where focus goes from them.
#include <algorithm>

#include "engine/ui/ui_registry.h"

namespace engine::ui {

// Derives a widget's look and its neighbours afresh from a few flags. Hover, press, focus and
// interactability combine into one state, which the late update turns into a tint, so a change
// made earlier in the frame shows without a call to refresh it. Widgets enter the world's registry
// when enabled and leave it when disabled; the automatic search for the next focus reads that
// list, while explicit navigation goes straight to the named widget.
void Navigation::describe(Fields<Navigation>& f) {
    f.field("mode", &Navigation::mode);
    f.field("up", &Navigation::up);
    f.field("down", &Navigation::down);
    f.field("left", &Navigation::left);
    f.field("right", &Navigation::right);
}

void ColorBlock::describe(Fields<ColorBlock>& f) {
    f.field("normal", &ColorBlock::normal);
    f.field("highlighted", &ColorBlock::highlighted);
    f.field("pressed", &ColorBlock::pressed);
    f.field("disabled", &ColorBlock::disabled);
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled();
}

bool Selectable::hasFocus() const {
    const EventSystem* events = EventSystem::current(world());
    return events && events->selected() == this;
}

// The order of the tests is the priority: a disabled widget stays Disabled under the pointer, and
// a pressed one whose pointer has moved off falls back to Highlighted if focused, else Normal.
SelectionState Selectable::state() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pressed_ && hovered_) return SelectionState::Pressed;
    if (hovered_ || hasFocus()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::onEnabled() {
    Registry::of(world()).selectables.push_back(this);
}

void Selectable::onDisabled() {
    std::erase(Registry::of(world()).selectables, this);
    // Cleared so that the widget doesn't come back highlighted or pressed when enabled again.
    hovered_ = pressed_ = false;
}

void Selectable::onLateUpdate() {
    Graphic* target = targetGraphic ? targetGraphic.get() : entity().getComponent<Graphic>();
    if (!target) return;
    switch (state()) {
        case SelectionState::Normal:
            target->setTint(colors.normal);
            break;
        case SelectionState::Highlighted:
            target->setTint(colors.highlighted);
            break;
        case SelectionState::Pressed:
            target->setTint(colors.pressed);
            break;
        case SelectionState::Disabled:
            target->setTint(colors.disabled);
            break;
    }
}

namespace {

Vec2 directionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
    }
    return {};
}

Vec2 centre(const Rect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

Selectable* Selectable::findNeighbour(MoveDirection direction) const {
    if (navigation.mode == NavigationMode::Explicit) {
        // Must list the refs in MoveDirection order (Left 0, Right 1, Up 2, Down 3), since the
        // direction is the index.
        const Ref<Selectable>* explicitRefs[4] = {&navigation.left, &navigation.right, &navigation.up,
                                                  &navigation.down};
        Selectable* target = explicitRefs[int(direction)]->get();
        // An empty or inactive target gives null; there is no fallback to the automatic search.
        return target && target->isActiveAndEnabled() ? target : nullptr;
    }
    if (navigation.mode == NavigationMode::None) return nullptr;
    bool sideways = direction == MoveDirection::Left || direction == MoveDirection::Right;
    if ((navigation.mode == NavigationMode::Horizontal && !sideways) ||
        (navigation.mode == NavigationMode::Vertical && sideways))
        return nullptr;
    const Registry* registry = Registry::find(world());
    if (!registry) return nullptr;
    // From the middle of the edge facing the move, the candidate that is most in the direction and
    // nearest: the score is the distance along the direction over the squared distance.
    Vec2 dir = directionVector(direction);
    Rect own = entityRect(entity());
    // For a rectangle at (0, 0), 100 by 40, a move right starts from (100, 20) and a move up from
    // (50, 40).
    Vec2 from = centre(own) + Vec2{dir.x * own.width / 2, dir.y * own.height / 2};
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : registry->selectables) {
        if (s == this || !s->isInteractable() || s->navigation.mode == NavigationMode::None) continue;
        Vec2 to = centre(entityRect(s->entity())) - from;
        float along = dot(dir, to);
        // Drops candidates behind or level with the edge, which also keeps the squared distance
        // below from being zero.
        if (along <= 0) continue;
        // A centre 100 straight ahead scores 100 / 10000 = 0.01; one 100 ahead and 100 aside
        // scores 100 / 20000 = 0.005 and loses.
        float score = along / to.lengthSquared();
        // Strict, so of equal scores the widget registered first wins.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void Button::click() {
    if (!isInteractable() || !onClick) return;
    auto call = onClick;  // the handler may replace itself
    call();
}

void Button::describe(Fields<Button>& f) {
    describeSelectable(f);
}

}  // namespace engine::ui
