#pragma once
// Drawing: the window and GL context (or an offscreen one), the frame's draw lists, the
// post-processing stack, screen fades and capture.
//
// A frame: fill world() (world units, seen through camera()) and interface() (interface
// units: the design size in pixels, (0, 0) the bottom-left of the letterboxed area), call
// fade() for overlays, then render() and present(). The lists are cleared by render().
// With drawing off (setDrawing) render() builds the lists without a GL call.
//
// The pieces, each readable on its own:
//   camera.h     the orthographic camera and its conversions, letterboxing
//   sprites.h    sprites and atlases built from art recipes (art-format.md)
//   draw_list.h  draw commands, sorting and batching
//   effects.h    gradients, lines, trails, particles, tile maps, sprite animation, after-images
//   text.h       text through SDL2_ttf with a glyph cache
//   components.h SpriteRenderer, LineRenderer, TrailRenderer, ParticleSystem, Animator and
//                the render system that draws a World and sends visibility events
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/components.h"
#include "engine/render/draw_list.h"
#include "engine/render/effects.h"
#include "engine/render/sprites.h"

namespace engine {

class TextRenderer;

// Where a window is on the desktop and how large it is when not fullscreen (window pixels).
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

// A display's area for windows on the desktop (without its panels), in window pixels.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// A remembered window brought wholly onto a display: the one that holds its centre (else the
// first, centred there), no larger than it, moved in across any edge it crosses.
WindowPlacement fitOnDisplay(WindowPlacement window, const std::vector<DisplayArea>& displays);
// A size asked for no larger than the largest display (the one of most pixels).
void limitToLargestDisplay(int& width, int& height, const std::vector<DisplayArea>& displays);
// The first window of all (nothing remembered, nothing asked for): its size shrunk, keeping its
// shape, until it fits the first display with room for a title bar (a tenth of the height).
void fitFirstWindow(int& width, int& height, const std::vector<DisplayArea>& displays);

struct WindowDef {
    std::string title = "Quorvane";
    int width = 540, height = 960;  // first window size, and the offscreen size (pixels)
    bool headless = false;          // offscreen context, no visible window
    // The window's first top-left corner (a remembered window): it is brought onto a display
    // (fitOnDisplay); centred when absent.
    std::optional<std::pair<int, int>> place;
    // The size was asked for (--window): no larger than the largest display.
    bool sizeGiven = false;
    bool vsync = true;
    bool fullscreen = false;
    bool letterbox = true;  // fit camera().viewportRect to designAspect every frame
    float designAspect = 9.0f / 16.0f;
    // The interface list's units across the letterboxed area, whatever the window's size.
    Vec2 interfaceSize{540, 960};
};

struct BloomSettings {
    bool enabled = false;
    float threshold = 0.8f;  // brightness (0..1) from which pixels glow
    float intensity = 1;
};

struct ColorGrading {
    bool enabled = false;
    float hueShift = 0;    // degrees
    float saturation = 0;  // -100 (grey) .. 100 (double)
};

struct PostSettings {
    BloomSettings bloom;
    ColorGrading colorGrading;
    bool materialEnabled = false;  // the full-screen material pass (setMaterial)
    float renderScale = 1;         // world drawing resolution: 0.25, 0.5 or 1 of the view
};

// The window's size in window pixels (what input reports) and in drawable pixels (what GL
// draws into); they differ on high-DPI screens.
struct ScreenGeometry {
    int windowWidth = 0, windowHeight = 0;
    int drawableWidth = 0, drawableHeight = 0;
    bool operator==(const ScreenGeometry&) const = default;
};

struct FrameStats {
    int drawCalls = 0;  // every draw of the frame, post passes included
    int batches = 0;    // sprite batches of the world and interface lists
    int quads = 0;
};

class Renderer {
public:
    // Opens the window (or the offscreen context) and an OpenGL 3.3 core context.
    // Throws std::runtime_error when either cannot be made.
    explicit Renderer(const WindowDef& def = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    DrawList& world() { return world_; }
    DrawList& interface() { return interface_; }
    // The interface list's size in interface units (the design size).
    Vec2 interfaceSize() const;
    PostSettings& post() { return post_; }

    // The atlas whose pages sprite commands refer to; pages are re-uploaded when changed.
    // The atlas must outlive the renderer or be replaced.
    void setAtlas(const Atlas* atlas) { atlas_ = atlas; }
    // The glyph cache whose pages text commands refer to.
    void setText(TextRenderer* text) { text_ = text; }
    // The fragment shader of the full-screen material pass (GLSL 330: `in vec2 vUv;
    // uniform sampler2D uSource; uniform vec2 uResolution; uniform float uTime;
    // out vec4 fragColor;`). Throws std::runtime_error with the compiler's log.
    void setMaterial(const std::string& fragmentSource);
    // A full-screen colour over the game's area this frame, above the interface; `cover`
    // 0 (clear) .. 1 (the colour at its own alpha). Drawn in call order. A `cutOut` above 0
    // leaves a soft-edged round hole at the centre, its radius that fraction of the distance
    // from the centre to a corner (a flash that closes in from the edges).
    void fade(Color color, float cover, float cutOut = 0);

    // Reads the window's geometry for this frame (or the pinned one) and fits the camera to
    // it; the camera's screen space and windowToScreen use it until the next call, so the
    // whole frame converts pointer positions alike. Made once when the renderer opens.
    void beginFrame();
    const ScreenGeometry& geometry() const { return geometry_; }
    // A replay plays with the geometry it was recorded with, whatever the window is now;
    // drawing still fills the real window. nullopt goes back to the window's own.
    void pinGeometry(std::optional<ScreenGeometry> geometry) { pinned_ = geometry; }

    // Draws the lists through the post-processing stack into the window's back buffer.
    // While drawing is off it only builds them (sorted and batched, counted in lastFrame())
    // and keeps the frame's lists in place of the previous frame's, for drawKeptFrame(),
    // unless a capture waits for this frame (captureNextFrame), which draws it.
    void render(float timeSeconds = 0);
    void present();  // nothing while drawing is off
    const FrameStats& lastFrame() const { return stats_; }
    // On at the start. A headless run turns it off: it sends nothing to GL, and draws only
    // the last frame, when a screenshot asks for it.
    void setDrawing(bool draws) { drawing_ = draws; }
    bool drawing() const { return drawing_; }
    // Draws the frame render() last kept while drawing was off, with the settings as they
    // are now; false when no frame waits.
    bool drawKeptFrame();
    // Drops what the lists hold without drawing it (a frame a replay plays through unseen).
    void discardFrame();
    // Draws the frame render() last kept while drawing was off, and keeps it to draw again (a
    // paused replay); `over` adds to the list drawn last, over the fades (interface units).
    // False when no frame waits.
    bool redrawKeptFrame(const std::function<void(DrawList& top)>& over);

    // The back buffer as last rendered (RGBA, rows from the top, alpha 255).
    Image readPixels() const;
    // Writes the last rendered frame as PNG; false (with the reason in `error`) on failure.
    bool capturePng(const std::string& path, std::string* error = nullptr) const;
    // Writes the next rendered frame as PNG at `path`, at the end of that render(); a path that
    // cannot be written is dropped (the file never appears).
    void captureNextFrame(std::string path) { pendingCaptures_.push_back(std::move(path)); }
    bool capturePending() const { return !pendingCaptures_.empty(); }
    // The system clipboard's text (SDL's own store where the video driver has none); false
    // when SDL refuses it.
    bool copyToClipboard(const std::string& text);

    // The width / height the view is letterboxed to (WindowDef::designAspect until set).
    void setDesignAspect(float aspect) { def_.designAspect = aspect; }
    float designAspect() const { return def_.designAspect; }

    void toggleFullscreen();
    bool fullscreen() const;
    // The window's place and its size out of fullscreen (the last windowed one while fullscreen).
    WindowPlacement placement() const;
    // Buffer swaps wait for the display (vsync was asked for and the driver took it).
    bool vsync() const;
    // The refresh rate of the display the window is on, in Hz; 0 when the system does not say.
    int displayRate() const;
    // A pointer position as input reports it (window pixels, y down) in the camera's screen
    // space (drawable pixels, y up), through this frame's geometry.
    Vec2 windowToScreen(Vec2 windowPixels) const;
    int drawableWidth() const { return geometry_.drawableWidth; }
    int drawableHeight() const { return geometry_.drawableHeight; }
    bool headless() const { return def_.headless; }

    struct Gpu;  // the GL side, private to the module

private:
    WindowDef def_;
    Camera camera_;
    DrawList world_, interface_;
    PostSettings post_;
    const Atlas* atlas_ = nullptr;
    TextRenderer* text_ = nullptr;
    FrameStats stats_;
    ScreenGeometry geometry_;
    std::optional<ScreenGeometry> pinned_;
    bool drawing_ = true;
    std::vector<std::string> pendingCaptures_;
    std::unique_ptr<Gpu> gpu_;

    void draw(float timeSeconds);
    void keep(float timeSeconds);
};

}  // namespace engine
