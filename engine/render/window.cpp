/*
 * Owns one SDL window and its OpenGL 3.3 core context, from opening to teardown. The constructor
 * undoes its earlier steps before it throws, since the destructor does not run for a half-built
 * object. Placement and fullscreen work together through windowed_, which holds the last windowed
 * position and size while the window covers the display.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// A remembered place on a display that is no longer there would open the window out of sight.
bool onSomeDisplay(int x, int y, int width, int height) {
    // Only the centre has to be on a display: a window 1280 wide at x = -100 has its centre at 540
    // and still passes on a display starting at 0.
    SDL_Point centre{x + width / 2, y + height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) return true;
    }
    return false;
}

}  // namespace

Window::Window(const WindowDef& def) {
    // Headless runs draw into an offscreen EGL surface of the design size.
    if (def.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.headless) flags |= SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (def.place && !def.headless &&
        onSomeDisplay(def.place->first, def.place->second, def.width, def.height)) {
        x = def.place->first;
        y = def.place->second;
    }
    window_ = SDL_CreateWindow(def.title.c_str(), x, y, def.width, def.height, flags);
    if (!window_) {
        // Copied first, because the cleanup calls may replace SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot create an OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Off is set, not left to the driver, whose default often waits for the display.
    vsync_ = def.vsync && !def.headless && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    windowed_ = placement();
    if (def.fullscreen && !def.headless) setFullscreen(true);
}

Window::~Window() {
    // Reverse order of creation: the context goes before its window, and the video subsystem last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

// In pixels, which on a high-DPI display can exceed windowSize: 1280 wide at a scale of 2 gives
// 2560.
void Window::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

bool Window::setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void Window::setFullscreen(bool on) {
    // Saved before the switch, as SDL would afterwards report the fullscreen geometry. A repeated
    // call with true keeps the earlier record.
    if (on && !fullscreen_) windowed_ = placement();
    // The flag changes only on success, so a refused switch leaves it matching the window.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

WindowPlacement Window::placement() const {
    if (fullscreen_) return {windowed_.x, windowed_.y, windowed_.width, windowed_.height, true};
    WindowPlacement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    return p;
}

}  // namespace engine
