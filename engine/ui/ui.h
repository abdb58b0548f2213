#pragma once
// Widgets drawn over the game: canvases of anchored rectangles holding texts, images, buttons,
// sliders, text fields and scroll views; one focused widget moved by arrows, d-pad and left stick;
// a pointer hit test per canvas that can be switched off.
//
// Canvas units: the root canvas's reference resolution (1080 x 1920 portrait) stretched over the
// letterboxed area of the window; (0, 0) its bottom-left corner, y up.
//
// A widget tree is an entity with a Canvas, children with a RectTransform each, and widgets as
// components of those entities (one Graphic per entity). Panels are entities shown and hidden with
// setActive. Events are std::function members that game code binds:
//   button.onClick = [this] { OpenSettings(); };
//   slider.onValueChanged = [this](float v) { volume = v; };
//   if (auto* events = ui::EventSystem::current(world())) events->setSelected(firstButton);
//
// The EventSystem component turns each frame's input into hovering, presses, clicks, drags, focus
// moves and typing, in its frame update. Make it the scene's first entity, so that the game's
// updates see the widgets' reactions to this frame's input.
// Drawing: after the late updates, every active canvas is drawn into the interface list of the
// world's Renderer service, texts through its TextRenderer service (none: no texts).
#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprites.h"
#include "engine/render/text.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

namespace engine {

class ContentRegistry;
class DrawList;
class TextRenderer;
class InputState;

namespace ui {

class Canvas;
class Selectable;
struct DrawContext;  // private to the module

// ---- Layout ---------------------------------------------------------------------------------

// A rectangle anchored in its parent's: the anchors are fractions (0..1) of the parent rectangle;
// with both anchors equal the size is sizeDelta, with anchors apart the rectangle stretches and
// sizeDelta is what it adds to the anchors' span. The pivot (0..1 of this rectangle) sits at
// anchoredPosition from the point between the anchors chosen by the pivot. Canvas units.
// An entity of the tree without a RectTransform passes its parent's rectangle on unchanged.
class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // This rectangle in canvas units, through every parent rectangle up to the canvas.
    Rect rect() const;
    // The same inside a given parent rectangle (canvas units).
    Rect rectIn(const Rect& parent) const;
    Vec2 pivotPosition() const;  // canvas units
    Vec2 size() const;
    // Fills the parent rectangle exactly (anchors at its corners, no offsets).
    void stretch();
    // Moves the edges: offsetMin from the lower-left anchor, offsetMax from the upper-right one.
    void setOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // The rectangle this one is laid out in: the parent's, or the whole canvas at the top.
    Rect parentRect() const;

    static void describe(Fields<RectTransform>& f);
};

// Places its active children that have a rectangle in a grid, row by row from the top: `columns`
// across, each child made cellSize big (canvas units) at its own pivot, `spacing` between cells,
// the grid centred across this rectangle and `padding` below its top edge. With fitHeight this
// rectangle's height follows the rows (the content of a scroll view). Arranged when enabled and
// after every frame's updates; updateLayout() arranges a tree at once.
class LayoutGroup : public Component {
public:
    static constexpr const char* kTypeName = "LayoutGroup";
    int columns = 1;
    Vec2 cellSize{600, 120};
    Vec2 spacing{20, 20};
    float padding = 0;
    bool fitHeight = false;

    void arrange();
    void onEnabled() override { arrange(); }
    void onLateUpdate() override { arrange(); }
    static void describe(Fields<LayoutGroup>& f);
};

// Arranges every enabled layout group in the tree under `root` (itself included), parents
// before their children: the positions a hit test or a scroll needs before the frame's end.
void updateLayout(Entity& root);

// The root of a widget tree; also a drawing group inside another canvas (with its own sorting
// order, laid out by its own RectTransform there).
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    int sortingOrder = 0;                  // higher draws on top and is hit first
    Vec2 referenceResolution{1080, 1920};  // canvas units across the letterboxed area
    bool hitTestEnabled = true;            // false: the pointer passes through this canvas's widgets
    // Every text of the tree drawn this many times its size (a player's larger text), each as
    // far as its rectangle holds it and never below its own size. A nested canvas takes its
    // root's.
    float textScale = 1;

    // The whole canvas in canvas units; a nested canvas gives its rectangle in the root's units.
    Rect rect() const;
    const Canvas& root() const;

    void onEnabled() override;
    void onDisabled() override;
    static void describe(Fields<Canvas>& f);
};

// ---- Graphics -------------------------------------------------------------------------------

// Something drawn in a rectangle: the colour is the author's; the widget that targets it tints it
// by its state (normal, highlighted, pressed, disabled) on top.
class Graphic : public Component {
public:
    Color color;
    bool hitTestTarget = true;  // found by the pointer (and so blocks what lies beneath)

    Color drawColor() const;  // color times the state tint
    RectTransform* rectTransform() const { return entity().getComponent<RectTransform>(); }
    void setTint(Color tint) { tint_ = tint; }
    // Adds this graphic's quads and texts; `rect` in canvas units.
    virtual void draw(DrawContext& context, const Rect& rect) const = 0;

    template <class T>
    static void describeGraphic(Fields<T>& f) {
        f.template field<Color>("color", &T::color);
        f.template field<bool>("hitTestTarget", &T::hitTestTarget);
    }

private:
    Color tint_;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

// One triangle of a filled image: corners in canvas units, texture coordinates 0..1 across the
// sprite (v down from its top edge).
struct FillTriangle {
    Vec2 position[3];
    Vec2 uv[3];
};

// A sprite (none: a plain rectangle of the colour) stretched over the rectangle, optionally only a
// part of it: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top) or radial about the
// centre (origin 0 bottom, 1 right, 2 top, 3 left; clockwise unless told otherwise).
class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    const Sprite* sprite = nullptr;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;

    // The part of `rect` covered by the fill, as triangles (two for a whole rectangle).
    std::vector<FillTriangle> fillGeometry(const Rect& rect) const;
    void draw(DrawContext& context, const Rect& rect) const override;
    static void describe(Fields<Image>& f);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// UTF-8 text in the rectangle, through the renderer's text; wraps at the rectangle's width.
class Text : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    Text() { hitTestTarget = false; }  // captions let the pointer through to their button
    std::string text;
    float fontSize = 48;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;

    void draw(DrawContext& context, const Rect& rect) const override;
    static void describe(Fields<Text>& f);

    // How the text is laid out in `rect` (canvas units) for `context`: what is drawn and
    // where its letters are (interface units, y up).
    struct Layout {
        TextDraw draw;
        Vec2 measured;  // the laid-out width and height
        Rect box;       // the letters' extent
    };
    Layout layout(DrawContext& context, const Rect& rect) const;

private:
    friend class TextField;
    // The size (interface units) that fits `rect` (interface units) at the context's scale.
    float fittedSize(DrawContext& context, const TextDraw& base, Vec2 rectSize) const;
    int caret_ = -1;  // characters before the caret drawn by an editing text field; -1 none
    // The last fit, kept while the text, its rectangle and the scale stay as they were.
    struct Fit {
        std::string text;
        Vec2 rectSize;
        float base = 0, scale = 0, size = 0;
        bool wrap = false;
    };
    mutable Fit fit_;
};

// ---- Focus and navigation -------------------------------------------------------------------

enum class MoveDirection { Left, Right, Up, Down };

enum class NavigationMode { None, Automatic, Explicit, Horizontal, Vertical };

// Where focus goes from a widget: none (it takes no focus from keys), the nearest widget in the
// direction (automatic; horizontal or vertical: only along that axis, so a widget that uses the
// other axis itself keeps it), or the widgets named per direction (explicit; an empty one stops
// there).
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> up, down, left, right;
    static void describe(Fields<Navigation>& f);
};

// Tints of the target graphic by state.
struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};  // under the pointer, or focused
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    static void describe(Fields<ColorBlock>& f);
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A widget that takes focus, presses and clicks.
class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by state; none: the graphic on this entity
    ColorBlock colors;
    Navigation navigation;

    // Active, enabled and interactable.
    bool isInteractable() const;
    SelectionState state() const;
    bool hasFocus() const;
    // The widget focus goes to from here in `direction`, or null.
    Selectable* findNeighbour(MoveDirection direction) const;
    RectTransform* rectTransform() const { return entity().getComponent<RectTransform>(); }

    // Called by the event system. handleMove returns true when the widget used the move itself.
    virtual bool handleMove(MoveDirection) { return false; }
    virtual void handleSubmit() {}
    virtual void handlePointerDown(Vec2 /*canvasPoint*/) {}
    virtual void handleClick() {}
    virtual void handleSelect() {}
    virtual void handleDeselect() {}
    // The focused widget's turn at this frame's input, before moves and submits.
    virtual void handleFocusedFrame(const InputState&) {}
    // True while the widget takes the keyboard's Left, Right, Enter and Space itself (typing).
    virtual bool capturesKeyboard() const { return false; }

    void onEnabled() override;
    void onDisabled() override;
    void onLateUpdate() override;

    template <class T>
    static void describeSelectable(Fields<T>& f) {
        f.template field<bool>("interactable", &T::interactable);
        f.template field<Ref<Graphic>>("targetGraphic", &T::targetGraphic);
        f.template field<ColorBlock>("colors", &T::colors);
        f.template field<Navigation>("navigation", &T::navigation);
    }

private:
    friend class EventSystem;
    bool hovered_ = false, pressed_ = false;
};

// Something the pointer drags: a slider's handle, a scroll view's content. Canvas units.
class DragTarget {
public:
    virtual ~DragTarget() = default;
    // True: the drag starts at the press; false: once the pointer has moved the drag threshold.
    virtual bool dragsAtPress() const { return false; }
    virtual void onBeginDrag(Vec2 canvasPoint) { (void)canvasPoint; }
    virtual void onDrag(Vec2 canvasPoint, Vec2 delta) = 0;
    virtual void onEndDrag() {}
};

// ---- Widgets --------------------------------------------------------------------------------

// Clicked by the pointer (down and up over it), or by Enter, Space or the gamepad's south button
// while focused.
class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    std::function<void()> onClick;

    // Fires onClick when interactable.
    void click();
    void handleSubmit() override { click(); }
    void handleClick() override { click(); }
    static void describe(Fields<Button>& f);
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, set by dragging along the slider, by the keys of its axis
// while focused (one step: 1 with whole numbers, else a tenth of the range), or by code. The fill
// rectangle is stretched from the start to the value; the handle sits at the value.
class Slider : public Selectable, public DragTarget {
public:
    static constexpr const char* kTypeName = "Slider";
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::function<void(float)> onValueChanged;

    // The value kept within the range (and whole, when asked), also after the range changes.
    float value() const;
    // Fires onValueChanged when the value read changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(lerp(minValue, maxValue, t)); }

    bool handleMove(MoveDirection direction) override;
    void handlePointerDown(Vec2 canvasPoint) override;
    bool dragsAtPress() const override { return true; }
    void onDrag(Vec2 canvasPoint, Vec2 delta) override;
    void onLateUpdate() override;
    static void describe(Fields<Slider>& f);

private:
    float constrain(float v) const;
    void setFromPoint(Vec2 canvasPoint);
    void placeFillAndHandle() const;
    float value_ = 0;
};

// One line of typed text. Focusing it starts editing: characters typed (the input's text()) go in
// at the caret, Backspace and Delete remove, Left, Right, Home and End move the caret; Enter ends
// editing and fires onSubmit; Escape ends editing. While not editing, a submit starts it again.
class TextField : public Selectable {
public:
    static constexpr const char* kTypeName = "TextField";
    std::string text;
    bool digitsOnly = false;   // only 0-9 are taken
    int characterLimit = 0;    // 0: no limit
    Ref<Text> textComponent;   // shows the text and the caret
    Ref<Graphic> placeholder;  // shown while the text is empty
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onSubmit;

    bool editing() const { return editing_; }
    int caretPosition() const { return caret_; }  // characters before the caret
    void setText(std::string value);              // filtered and limited; fires onValueChanged

    void handleSelect() override { beginEditing(); }
    void handleDeselect() override { editing_ = false; }
    void handleSubmit() override { beginEditing(); }
    void handleFocusedFrame(const InputState& input) override;
    bool capturesKeyboard() const override { return editing_; }
    bool handleMove(MoveDirection direction) override;
    void onLateUpdate() override;
    static void describe(Fields<TextField>& f);

private:
    void beginEditing();
    void insert(const std::string& typed);
    void erase(int from, int count);
    bool editing_ = false;
    int caret_ = 0;
};

// A content rectangle moved inside a viewport by dragging. Scroll position 0..1 per axis: 0 shows
// the content's left / bottom edge, 1 its right / top edge. Widgets of the content are drawn and
// hit only where the viewport shows them (a row half in view is cut at its edge).
class ScrollView : public Component, public DragTarget {
public:
    static constexpr const char* kTypeName = "ScrollView";
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: this entity's rectangle
    bool horizontal = false, vertical = true;
    std::function<void(Vec2)> onValueChanged;

    Rect viewportRect() const;
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

    void onDrag(Vec2 canvasPoint, Vec2 delta) override;
    static void describe(Fields<ScrollView>& f);
};

// ---- The event system -----------------------------------------------------------------------

// One widget under a point.
struct UiHit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vec2 position;  // the point in canvas units
    Entity& entity() const { return graphic->entity(); }
};

// Holds the focused widget and feeds the frame's input to the widgets (see the top of this file).
// Submit: Enter, keypad Enter, Space (unless spaceSubmits is off: a scene where Space is taken),
// the gamepad's south button. Moves: arrows, d-pad, left stick, repeated while held (unscaled
// seconds). The pointer is the input's primary pointer.
class EventSystem : public Component {
public:
    static constexpr const char* kTypeName = "EventSystem";
    float dragThreshold = 20;           // canvas units the pointer moves before a drag begins
    float repeatDelay = 0.5f;           // unscaled seconds a move is held before it repeats
    float repeatInterval = 0.1f;        // unscaled seconds between repeats
    float designAspect = 9.0f / 16.0f;  // width / height of the letterboxed area
    Vec2 windowSize{540, 960};          // window pixels until the input reports a size
    bool spaceSubmits = true;

    // The enabled event system of the world, or null.
    static EventSystem* current(const World& world);

    Selectable* selected() const { return selected_.get(); }
    Entity* selectedEntity() const { return selected() ? &selected()->entity() : nullptr; }
    // Moves the focus (null clears it); the old widget hears onDeselect, the new one onSelect.
    void setSelected(Selectable* widget);
    void setSelected(Selectable& widget) { setSelected(&widget); }
    void clearSelected() { setSelected(nullptr); }

    // Every hit-test target under a window point (pixels, y down), top-most first: canvases by
    // sorting order, within one the later drawn first. Canvases with hit tests off are skipped.
    std::vector<UiHit> hitTestAll(Vec2 windowPixels) const;
    // The same at the input's pointer position.
    std::vector<UiHit> widgetsUnderPointer() const;
    // A window point as 0..1 across the letterboxed area, y up.
    Vec2 windowToArea(Vec2 windowPixels) const;

    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;
    static void describe(Fields<EventSystem>& f);

private:
    void processPointer(const InputState& in);
    void processKeys(const InputState& in);
    void move(MoveDirection direction);
    Vec2 canvasPoint(Vec2 windowPixels, const Canvas& canvas) const;

    Ref<Selectable> selected_;
    Ref<Selectable> hovered_, pressed_;
    EntityRef dragEntity_;  // the drag target's entity: the target is gone with it
    DragTarget* drag_ = nullptr;
    Ref<Canvas> dragCanvas_;  // whose units the drag is in
    bool dragging_ = false, clickCancelled_ = false;
    Vec2 pressPoint_, lastPoint_;
    int heldMove_ = -1;  // MoveDirection held, -1 none
    float heldTime_ = 0, nextRepeat_ = 0;
};

// Names every widget component for content files: RectTransform, Canvas, LayoutGroup, Image,
// Text, Button, Slider, TextField, ScrollView, EventSystem.
void registerTypes(ContentRegistry& registry);

// ---- Drawing --------------------------------------------------------------------------------

// Draws every active canvas of `world` into `list` (interface units, `interfaceSize` across the
// letterboxed area), lowest sorting order first. Texts need `text`; without it they are skipped.
void drawInterface(const World& world, DrawList& list, TextRenderer* text, Vec2 interfaceSize);

// The texts a frame of `world` draws, in draw order: every enabled, non-empty, not wholly
// transparent Text of an active canvas that its scroll views leave at least partly in view.
// What a test or the summary line reads off the screen.
std::vector<const Text*> visibleTexts(const World& world);

// The same texts with where they are drawn (`interfaceSize` across the letterboxed area, as
// drawInterface takes it): each one's rectangle and the extent of its letters, canvas units
// of its root canvas; less those a plain opaque image drawn after them hides wholly (a panel
// over a page). What a test of a layout reads.
struct TextBox {
    const Text* text = nullptr;
    Rect rect, letters;
    float size = 0;  // the size drawn, canvas units
};
std::vector<TextBox> visibleTextBoxes(const World& world, TextRenderer& text, Vec2 interfaceSize);

}  // namespace ui

template <>
struct EnumNames<ui::FillMethod> {
    static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial"};
};
template <>
struct EnumNames<ui::TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<ui::NavigationMode> {
    static constexpr const char* names[] = {"None", "Automatic", "Explicit", "Horizontal", "Vertical"};
};
template <>
struct EnumNames<ui::SliderDirection> {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

}  // namespace engine
