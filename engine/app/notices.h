#pragma once
// Short messages for the player over every scene, drawn by the program above the interface
// and its fades: "Screenshot saved as ...", "Progress cannot be saved: ...". A world service:
//   if (auto* notices = world().service<engine::Notices>()) notices->show("shot", text, 3);
// Timed notices count unscaled time, so they run out while the game is paused too.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DrawList;
class TextRenderer;

class Notices {
public:
    struct Notice {
        std::string key;
        std::string text;     // UTF-8, may hold "\n"
        float remaining = 0;  // unscaled seconds; below 0: until cleared
    };

    // Shows `text` under `key` for `seconds` of unscaled time, or until cleared when `seconds`
    // is 0; a notice of the same key is replaced. Newest last, at most a few at once.
    void show(std::string key, std::string text, float seconds);
    void clear(std::string_view key);
    bool showing(std::string_view key) const;
    const std::vector<Notice>& current() const { return notices_; }

    // Counts the frame's unscaled seconds and drops the notices that ran out.
    void update(float unscaledSeconds);
    // Each notice as a line of text on a dark band across the interface, from a tenth of its
    // height below the top (`width` × `height` interface units).
    void draw(DrawList& list, TextRenderer& text, float width, float height) const;

private:
    std::vector<Notice> notices_;
};

}  // namespace engine
