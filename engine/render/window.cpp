#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

std::vector<DisplayArea> usableDisplays() {
    std::vector<DisplayArea> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
            displays.push_back({r.x, r.y, r.w, r.h});
    }
    return displays;
}

}  // namespace

WindowPlacement fitOnDisplay(WindowPlacement w, const std::vector<DisplayArea>& displays) {
    if (displays.empty()) return w;
    const int cx = w.x + w.width / 2, cy = w.y + w.height / 2;
    auto holds = [&](const DisplayArea& d) {
        return cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height;
    };
    auto found = std::find_if(displays.begin(), displays.end(), holds);
    const DisplayArea& d = found != displays.end() ? *found : displays.front();
    w.width = std::min(w.width, d.width);
    w.height = std::min(w.height, d.height);
    if (found == displays.end()) {  // its display is gone: the middle of the first one
        w.x = d.x + (d.width - w.width) / 2;
        w.y = d.y + (d.height - w.height) / 2;
    } else {
        w.x = std::clamp(w.x, d.x, d.x + d.width - w.width);
        w.y = std::clamp(w.y, d.y, d.y + d.height - w.height);
    }
    return w;
}

void limitToLargestDisplay(int& width, int& height, const std::vector<DisplayArea>& displays) {
    auto pixels = [](const DisplayArea& d) { return int64_t(d.width) * d.height; };
    auto largest =
        std::max_element(displays.begin(), displays.end(),
                         [&](const DisplayArea& a, const DisplayArea& b) { return pixels(a) < pixels(b); });
    if (largest == displays.end()) return;
    width = std::min(width, largest->width);
    height = std::min(height, largest->height);
}

void fitFirstWindow(int& width, int& height, const std::vector<DisplayArea>& displays) {
    if (displays.empty() || width <= 0 || height <= 0) return;
    const DisplayArea& d = displays.front();
    const int tallest = d.height * 9 / 10;
    const double room = std::min(double(d.width) / width, double(tallest) / height);
    if (room >= 1) return;
    // The nudge keeps a size that comes out whole (740 lines: 666) from flooring one below.
    width = std::max(1, int(width * room + 1e-9));
    height = std::max(1, int(height * room + 1e-9));
}

Window::Window(const WindowDef& def) {
    // Headless runs draw into an offscreen EGL surface of the design size.
    if (def.headless && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.headless) flags |= SDL_WINDOW_HIDDEN;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int width = def.width, height = def.height;
    if (!def.headless) {
        const std::vector<DisplayArea> displays = usableDisplays();
        if (def.place) {
            // Where it was left, unless a display has gone or shrunk since.
            WindowPlacement fitted =
                fitOnDisplay({def.place->first, def.place->second, width, height}, displays);
            x = fitted.x, y = fitted.y, width = fitted.width, height = fitted.height;
        } else if (def.sizeGiven) {
            limitToLargestDisplay(width, height, displays);
        } else {
            fitFirstWindow(width, height, displays);
        }
    }
    window_ = SDL_CreateWindow(def.title.c_str(), x, y, width, height, flags);
    if (!window_) {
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

void Window::windowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

bool Window::setClipboardText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

// Without a window manager nobody resizes a window asked to be fullscreen: SDL reports the
// display's size while the window stays as it was (a large picture drawn into a small window),
// and keeps that size once fullscreen is left. So the window is first laid over the whole
// display itself, and afterwards put back where and as large as it was.
void Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        windowed_ = placement();
        hadBorder_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) == 0;
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
        if (!fullscreen_) restoreWindowed();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, 0) != 0) return;
    fullscreen_ = false;
    restoreWindowed();
}

void Window::restoreWindowed() {
    SDL_SetWindowBordered(window_, hadBorder_ ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

int Window::displayRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return std::max(0, mode.refresh_rate);
}

WindowPlacement Window::placement() const {
    if (fullscreen_) return {windowed_.x, windowed_.y, windowed_.width, windowed_.height, true};
    WindowPlacement p;
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    SDL_GetWindowSize(window_, &p.width, &p.height);
    return p;
}

}  // namespace engine
