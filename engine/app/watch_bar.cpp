/*
 * Lays out and draws the bar over a playing replay, and turns keys, gamepad and pointer presses
 * into commands. One table of button spans serves both the drawing and the hit test, scaled by the
 * same factor, so a button is pressed where it is seen. Nothing is kept between calls: the caller
 * passes in the size and the state, and applies the commands itself.
 */
#include "engine/app/watch_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/render/draw_list.h"
#include "engine/render/text.h"

namespace engine {

namespace {

// Design units of a 540-wide interface; the bar scales with the interface's width.
constexpr float kDesignWidth = 540;
constexpr float kBandHeight = 96;
// Heights count upwards from the bottom edge: buttons from 8 to 50, the progress line around 58,
// the top of the time text at 90, all within the band's 96.
constexpr float kButtonBottom = 8, kButtonTop = 50;
constexpr float kLineHeight = 58, kTimeTop = 90;
constexpr float kTextSize = 20;
// Above the game's interface and its fades, below the notices.
constexpr Sorting kBand{1900000, 0}, kFace{1900000, 1}, kLabel{1900000, 2};

// Only the horizontal extent differs between buttons; they share kButtonBottom and kButtonTop.
struct ButtonSpan {
    WatchButton button;
    float left, right;  // design units
};
constexpr ButtonSpan kButtons[] = {
    {WatchButton::Pause, 8, 110},    {WatchButton::Speed1, 118, 170}, {WatchButton::Speed2, 176, 228},
    {WatchButton::Speed4, 234, 286}, {WatchButton::Next, 296, 436},   {WatchButton::Back, 444, 532},
};

// Width alone sets the scale: an interface 1080 wide gives 2, so the band is 192 high whatever the
// interface's height.
float scaleOf(Vec2 size) {
    return size.x / kDesignWidth;
}

// 0 means the button chooses no speed; the callers test for it.
int speedOf(WatchButton b) {
    switch (b) {
        case WatchButton::Speed1:
            return 1;
        case WatchButton::Speed2:
            return 2;
        case WatchButton::Speed4:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

// Rounds down, and a negative time reads 0:00. 3725.9 becomes 3725 whole seconds, shown as
// 1:02:05.
std::string watchClock(double seconds) {
    long whole = std::max(0L, static_cast<long>(std::floor(seconds)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

WatchButton watchButtonAt(Vec2 point, Vec2 size) {
    const float s = scaleOf(size);
    // With a width of 0 every span would shrink to the point 0, and a press at (0, 0) would hit
    // Pause.
    if (s <= 0 || point.y < kButtonBottom * s || point.y > kButtonTop * s) return WatchButton::None;
    for (const ButtonSpan& b : kButtons)
        if (point.x >= b.left * s && point.x <= b.right * s) return b.button;
    return WatchButton::None;
}

void drawWatchBar(DrawList& list, TextRenderer& text, Vec2 size, const WatchBarState& state,
                  const WatchTexts& texts) {
    const float s = scaleOf(size);
    list.rect({0, 0}, {size.x, kBandHeight * s}, {0.02f, 0.03f, 0.08f, 0.85f}, kBand);
    // Progress: a thin line across the band, filled as far as the replay has played.
    const float played = state.totalSeconds > 0
                             ? static_cast<float>(std::clamp(state.seconds / state.totalSeconds, 0.0, 1.0))
                             : 0;
    const float margin = 8 * s;
    list.rect({margin, (kLineHeight - 2) * s}, {size.x - margin, (kLineHeight + 2) * s},
              {0.3f, 0.35f, 0.5f, 1}, kFace);
    // The filled part sits one sorting step above the track, so it covers it. At half the replay
    // it ends in the middle of the band.
    list.rect({margin, (kLineHeight - 2) * s},
              {margin + (size.x - 2 * margin) * played, (kLineHeight + 2) * s}, {0.55f, 0.85f, 1, 1}, kLabel);
    const Color white{1, 1, 1, 1}, dim{0.6f, 0.65f, 0.75f, 1};
    std::string clock = watchClock(state.seconds) + " / " + watchClock(state.totalSeconds);
    if (state.ended) clock += "   " + texts.end;
    text.draw(list, {.text = clock,
                     .position = {margin, kTimeTop * s},
                     .size = kTextSize * s,
                     .color = white,
                     .align = TextAlign::Left,
                     .sorting = kLabel});
    for (const ButtonSpan& b : kButtons) {
        const int speed = speedOf(b.button);
        const bool lit =
            (speed != 0 && speed == state.speed) || (b.button == WatchButton::Pause && state.paused);
        // Without a later chapter the label is only dimmed; watchButtonAt still reports the press,
        // and the caller finds no chapter to jump to.
        const bool usable = b.button != WatchButton::Next || state.hasNext;
        Color face = lit ? Color{0.25f, 0.45f, 0.75f, 1} : Color{0.12f, 0.16f, 0.28f, 1};
        list.rect({b.left * s, kButtonBottom * s}, {b.right * s, kButtonTop * s}, face, kFace);
        std::string label;
        switch (b.button) {
            case WatchButton::Pause:
                label = state.paused ? texts.play : texts.pause;
                break;
            case WatchButton::Next:
                label = texts.next;
                break;
            case WatchButton::Back:
                label = texts.back;
                break;
            default:
                // Only the speed buttons come here, so the number is 1, 2 or 4.
                label = std::to_string(speed) + "×";
                break;
        }
        TextDraw d{.text = label,
                   .position = {(b.left + b.right) / 2 * s, 0},
                   .size = kTextSize * s,
                   .color = usable ? white : dim,
                   .align = TextAlign::Center,
                   .sorting = kLabel};
        // The text's position is its top edge, so its height must be known first: the buttons'
        // middle, 29 design units, plus half that height centres it.
        const Vec2 measured = text.measure(d);
        d.position.y = (kButtonBottom + kButtonTop) / 2 * s + measured.y / 2;
        text.draw(list, d);
    }
}

// Later choices of speed replace earlier ones: number keys first, then a bar button, then a step
// up, then a step down. If none is made, the speed stays 0 and the caller keeps its own.
WatchCommands readWatchControls(const InputState& in, WatchButton pressed, int speed) {
    WatchCommands c;
    c.back = in.keyPressed(Key::Escape) || in.keyPressed(Key::Backspace) ||
             in.gamepadPressed(GamepadButton::East) || pressed == WatchButton::Back;
    c.togglePause = in.keyPressed(Key::Space) || in.keyPressed(Key::P) ||
                    in.gamepadPressed(GamepadButton::Start) || pressed == WatchButton::Pause;
    c.next = in.keyPressed(Key::N) || in.keyPressed(Key::PageDown) ||
             in.gamepadPressed(GamepadButton::North) || pressed == WatchButton::Next;
    // In the same order as kWatchSpeeds, since one index reads both.
    const Key keys[] = {Key::Num1, Key::Num2, Key::Num4};
    for (size_t i = 0; i < std::size(keys); ++i)
        if (in.keyPressed(keys[i])) c.speed = kWatchSpeeds[i];
    if (int chosen = speedOf(pressed)) c.speed = chosen;
    // One step along the speeds from the present one.
    const int* at = std::find(std::begin(kWatchSpeeds), std::end(kWatchSpeeds), speed);
    // A speed that is not in the list counts as the first, so a step up from it asks for 2.
    const long index = at == std::end(kWatchSpeeds) ? 0 : at - std::begin(kWatchSpeeds);
    const long last = static_cast<long>(std::size(kWatchSpeeds)) - 1;
    // Steps stop at the ends of the list: up from 4 asks for 4 again, down from 1 asks for 1.
    if (in.keyPressed(Key::Right) || in.gamepadPressed(GamepadButton::RightShoulder))
        c.speed = kWatchSpeeds[std::min(index + 1, last)];
    if (in.keyPressed(Key::Left) || in.gamepadPressed(GamepadButton::LeftShoulder))
        c.speed = kWatchSpeeds[std::max(index - 1, 0L)];
    return c;
}

}  // namespace engine
