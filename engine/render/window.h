#pragma once
// The SDL window and its OpenGL 3.3 core context; offscreen (EGL) when headless.
#include <SDL2/SDL_video.h>

#include <string>

#include "engine/render/render.h"

namespace engine {

class Window {
public:
    explicit Window(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void swap();
    void drawableSize(int& w, int& h) const;
    void windowSize(int& w, int& h) const;
    void setFullscreen(bool on);
    bool setClipboardText(const std::string& text);
    bool fullscreen() const { return fullscreen_; }
    WindowPlacement placement() const;
    bool vsync() const { return vsync_; }
    int displayRate() const;

private:
    void restoreWindowed();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    WindowPlacement windowed_;  // the place and size before going fullscreen
    bool hadBorder_ = true;     // the windowed window's border, to give back
};

}  // namespace engine
