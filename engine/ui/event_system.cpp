// The event system: focus, hit tests, and the frame's input turned into widget events.
#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui_registry.h"

namespace engine::ui {

namespace {

// The widget an entity's events go to: itself or its nearest ancestor with one.
Selectable* selectableFrom(Entity& e) {
    // A widget that is inactive or disabled is passed over and the climb goes on, so an ancestor
    // can still receive the events.
    for (Transform* t = &e.transform(); t; t = t->parent())
        if (auto* s = t->entity().getComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// Casts each component on the way up, and passes over a widget that is not interactable so that
// the drag can go to an ancestor. owner is written on success alone, so the caller sets it to null
// first.
DragTarget* dragTargetFrom(Entity& e, Entity*& owner) {
    for (Transform* t = &e.transform(); t; t = t->parent()) {
        for (const auto& c : t->entity().components()) {
            auto* target = dynamic_cast<DragTarget*>(c.get());
            if (!target || !c->isActiveAndEnabled()) continue;
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->isInteractable()) continue;
            owner = &t->entity();
            return target;
        }
    }
    return nullptr;
}

// d counts left, right, up, down, the order of both tables. With keyboardSides false the left and
// right keys stay with the widget that captures the keyboard, while up, down, gamepad and stick
// still move the focus.
bool keyMovePressed(const InputState& in, int d, bool keyboardSides) {
    static constexpr Key keys[4] = {Key::Left, Key::Right, Key::Up, Key::Down};
    static constexpr GamepadButton pads[4] = {GamepadButton::DpadLeft, GamepadButton::DpadRight,
                                              GamepadButton::DpadUp, GamepadButton::DpadDown};
    bool key = (d >= 2 || keyboardSides) && in.keyPressed(keys[d]);
    return key || in.gamepadPressed(pads[d]) || in.stickPressed(StickDirection(d));
}

// Keeps the same table order and keyboardSides rule as keyMovePressed, since processKeys passes it
// the direction index found there.
bool keyMoveHeld(const InputState& in, int d, bool keyboardSides) {
    static constexpr Key keys[4] = {Key::Left, Key::Right, Key::Up, Key::Down};
    static constexpr GamepadButton pads[4] = {GamepadButton::DpadLeft, GamepadButton::DpadRight,
                                              GamepadButton::DpadUp, GamepadButton::DpadDown};
    bool key = (d >= 2 || keyboardSides) && in.keyHeld(keys[d]);
    return key || in.gamepadHeld(pads[d]) || in.stickHeld(StickDirection(d));
}

}  // namespace

EventSystem* EventSystem::current(const World& world) {
    return world.service<EventSystem>();
}

void EventSystem::onEnabled() {
    world().setService<EventSystem>(this);
}

void EventSystem::onDisabled() {
    // Another event system may have taken the service since; disabling this one must not remove
    // that one.
    if (current(world()) == this) world().setService<EventSystem>(nullptr);
}

void EventSystem::setSelected(Selectable* widget) {
    Selectable* old = selected_.get();
    if (old == widget) return;
    // The new selection is stored before either handler runs, so a handler that asks for the
    // selected widget sees the new one.
    selected_ = Ref<Selectable>(widget);
    if (old) old->handleDeselect();
    if (widget) widget->handleSelect();
}

Vec2 EventSystem::windowToArea(Vec2 p) const {
    // With a renderer: the area it last drew the interface into, in drawable pixels.
    if (const Renderer* renderer = world().service<Renderer>()) {
        Vec2 s = renderer->windowToScreen(p);
        Rect area = renderer->camera().pixelRect();
        return {(s.x - area.x) / area.width, (s.y - area.y) / area.height};
    }
    Vec2 window = input(world()).windowSize();
    if (window.x <= 0 || window.y <= 0) window = windowSize;
    Rect area = letterboxRect(window.x / window.y, designAspect);
    // Window y grows downwards and the area's y upwards: in a window 600 high, a pointer at y 150
    // becomes 0.75.
    Vec2 fromBottom{p.x / window.x, 1 - p.y / window.y};
    return {(fromBottom.x - area.x) / area.width, (fromBottom.y - area.y) / area.height};
}

Vec2 EventSystem::canvasPoint(Vec2 windowPixels, const Canvas& canvas) const {
    Vec2 a = windowToArea(windowPixels);
    Vec2 size = canvas.root().referenceResolution;
    // The area fraction becomes canvas units: 0.5 across a canvas 1080 wide is 540.
    return {a.x * size.x, a.y * size.y};
}

// Layers and their elements are walked backwards, against the drawing order, so the first hit is
// the one drawn last. Each hit's position is in the units of its own layer's canvas.
std::vector<UiHit> EventSystem::hitTestAll(Vec2 windowPixels) const {
    std::vector<UiHit> hits;
    std::vector<CanvasLayer> layers = collectLayers(world());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if (!layer->hitTestEnabled) continue;
        Vec2 p = canvasPoint(windowPixels, *layer->canvas);
        for (auto e = layer->elements.rbegin(); e != layer->elements.rend(); ++e)
            if (e->graphic->hitTestTarget && e->contains(p)) hits.push_back({e->graphic, layer->canvas, p});
    }
    return hits;
}

std::vector<UiHit> EventSystem::widgetsUnderPointer() const {
    return hitTestAll(input(world()).pointerPosition());
}

void EventSystem::onUpdate() {
    const InputState& in = input(world());
    // The pointer goes first, so a press that moves the focus decides which widget gets this
    // frame's keys.
    processPointer(in);
    processKeys(in);
}

void EventSystem::processPointer(const InputState& in) {
    Vec2 windowPoint = in.pointerPosition();
    std::vector<UiHit> hits = hitTestAll(windowPoint);
    // Only the foremost hit counts: a graphic in front with no widget at or above it hides the
    // widgets behind it.
    Selectable* over = hits.empty() ? nullptr : selectableFrom(hits.front().entity());

    if (hovered_.get() != over) {
        if (Selectable* old = hovered_.get()) old->hovered_ = false;
        hovered_ = Ref<Selectable>(over);
        if (over) over->hovered_ = true;
    }

    if (in.pointerPressed(0)) {
        // A press elsewhere than on the focused widget takes the focus away, as on a desktop.
        if (over != selected()) clearSelected();
        if (over && over->isInteractable()) {
            pressed_ = Ref<Selectable>(over);
            over->pressed_ = true;
            // A widget with navigation mode None can be pressed and clicked without taking the
            // focus.
            if (over->navigation.mode != NavigationMode::None) setSelected(over);
            over->handlePointerDown(hits.front().position);
        }
        Entity* owner = nullptr;
        // The drag target is searched for apart from the pressed widget, so a press on a button
        // inside a scroll view can hold both at once.
        drag_ = hits.empty() ? nullptr : dragTargetFrom(hits.front().entity(), owner);
        dragEntity_ = EntityRef(owner);
        dragCanvas_ = Ref<Canvas>(hits.empty() ? nullptr : hits.front().canvas);
        pressPoint_ = lastPoint_ = hits.empty() ? Vec2{} : hits.front().position;
        // A target that drags at press begins here without waiting for the threshold, and its
        // click is not cancelled.
        dragging_ = drag_ && drag_->dragsAtPress();
        clickCancelled_ = false;
        if (dragging_) drag_->onBeginDrag(pressPoint_);
    }

    // drag_ is a plain pointer, so the references to its entity and canvas are checked each frame
    // before it is called.
    bool dragAlive = drag_ && dragEntity_ && dragCanvas_;
    if (in.pointerHeld(0) && dragAlive) {
        Vec2 p = canvasPoint(windowPoint, *dragCanvas_);
        if (!dragging_ && distance(p, pressPoint_) >= dragThreshold) {
            // A drag that starts on a button inside a scroll view scrolls instead of clicking.
            dragging_ = true;
            clickCancelled_ = true;
            drag_->onBeginDrag(p);
        }
        // lastPoint_ also follows the pointer below the threshold, so the first delta is one
        // frame's movement. With a threshold of 10 and x at 0, 6, then 12, the drag begins at 12
        // with a delta of 6.
        if (dragging_ && p != lastPoint_) drag_->onDrag(p, p - lastPoint_);
        lastPoint_ = p;
    }

    if (in.pointerReleased(0)) {
        if (Selectable* pressed = pressed_.get()) {
            pressed->pressed_ = false;
            // A click needs the release to land on the widget that was pressed, still
            // interactable, with no threshold drag in between.
            if (!clickCancelled_ && over == pressed && pressed->isInteractable()) pressed->handleClick();
        }
        if (dragging_ && dragAlive) drag_->onEndDrag();
        pressed_.reset();
        drag_ = nullptr;
        dragEntity_.reset();
        dragCanvas_.reset();
        dragging_ = false;
    }
}

void EventSystem::processKeys(const InputState& in) {
    Selectable* focused = selected();
    if (focused && !focused->isActiveAndEnabled()) focused = nullptr;
    // Asked before the widget's turn: a field that ends editing on Enter must not start again.
    bool captured = focused && focused->capturesKeyboard();
    if (focused) focused->handleFocusedFrame(in);

    int pressed = -1;
    // When several directions are pressed in one frame, the first in table order wins.
    for (int d = 0; d < 4 && pressed < 0; ++d)
        if (keyMovePressed(in, d, !captured)) pressed = d;
    if (pressed >= 0) {
        heldMove_ = pressed;
        heldTime_ = 0;
        nextRepeat_ = repeatDelay;
        move(MoveDirection(pressed));
    } else if (heldMove_ >= 0 && keyMoveHeld(in, heldMove_, !captured)) {
        heldTime_ += world().clock().unscaledDeltaTime;
        // Repeats are timed from the press: a delay of 0.5 and an interval of 0.1 move at 0, 0.5,
        // 0.6 and so on. Adding to nextRepeat_ keeps that rhythm, and one frame makes at most one
        // move.
        if (heldTime_ >= nextRepeat_) {
            nextRepeat_ += repeatInterval;
            move(MoveDirection(heldMove_));
        }
    } else {
        heldMove_ = -1;
    }

    // The selection is read again because the widget's own turn or a move may have changed it; a
    // submit in the same frame goes to the new widget.
    focused = selected();
    if (!focused || !focused->isActiveAndEnabled()) return;
    // Capturing blocks the submit keys but not the gamepad button below. A frame that toggles
    // fullscreen does not submit by key either.
    bool keyboardSubmit = !captured && !in.fullscreenToggled() &&
                          (in.keyPressed(Key::Enter) || in.keyPressed(Key::KpEnter) ||
                           (spaceSubmits && in.keyPressed(Key::Space)));
    if (keyboardSubmit || in.gamepadPressed(GamepadButton::South)) focused->handleSubmit();
}

void EventSystem::move(MoveDirection direction) {
    Selectable* from = selected();
    // The focused widget is offered the direction first; when its handleMove returns true the
    // focus stays where it is.
    if (!from || !from->isActiveAndEnabled() || from->handleMove(direction)) return;
    if (Selectable* to = from->findNeighbour(direction)) setSelected(to);
}

void EventSystem::describe(Fields<EventSystem>& f) {
    f.field("dragThreshold", &EventSystem::dragThreshold);
    f.field("repeatDelay", &EventSystem::repeatDelay);
    f.field("repeatInterval", &EventSystem::repeatInterval);
    f.field("designAspect", &EventSystem::designAspect);
    f.field("windowSize", &EventSystem::windowSize);
    f.field("spaceSubmits", &EventSystem::spaceSubmits);
}

}  // namespace engine::ui
