#include "engine/app/notices.h"

#include <algorithm>

#include "engine/render/text.h"

namespace engine {

namespace {

constexpr size_t kMostAtOnce = 4;
constexpr float kTextSize = 20;  // interface units
constexpr float kMargin = 10;
// The band starts this far below the top, clear of the score and stock lines a game keeps
// there (a tenth of the design height).
constexpr float kBelowTop = 0.1f;
// Above every sorting layer the game's interface uses.
constexpr Sorting kBand{2000000, 0}, kText{2000000, 1};

}  // namespace

void Notices::show(std::string key, std::string text, float seconds) {
    clear(key);
    notices_.push_back({std::move(key), std::move(text), seconds > 0 ? seconds : -1});
    if (notices_.size() > kMostAtOnce) notices_.erase(notices_.begin());
}

void Notices::clear(std::string_view key) {
    std::erase_if(notices_, [&](const Notice& n) { return n.key == key; });
}

bool Notices::showing(std::string_view key) const {
    return std::any_of(notices_.begin(), notices_.end(), [&](const Notice& n) { return n.key == key; });
}

void Notices::update(float unscaledSeconds) {
    for (Notice& n : notices_)
        if (n.remaining > 0) n.remaining = std::max(0.0f, n.remaining - unscaledSeconds);
    std::erase_if(notices_, [](const Notice& n) { return n.remaining == 0; });
}

void Notices::draw(DrawList& list, TextRenderer& text, float width, float height) const {
    float top = height * (1 - kBelowTop);
    for (const Notice& n : notices_) {
        TextDraw d{.text = n.text,
                   .position = {width / 2, top - kMargin},
                   .size = kTextSize,
                   .color = {1, 1, 1, 1},
                   .align = TextAlign::Center,
                   .wrapWidth = width - 4 * kMargin,
                   .sorting = kText};
        Vec2 size = text.measure(d);
        float bottom = top - size.y - 2 * kMargin;
        list.rect({kMargin, bottom}, {width - kMargin, top}, {0.05f, 0.05f, 0.1f, 0.8f}, kBand);
        text.draw(list, d);
        top = bottom - kMargin / 2;
    }
}

}  // namespace engine
