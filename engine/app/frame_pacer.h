#pragma once
// How much game time a windowed frame stands for. A frame counts the real time since the one
// before, so the game keeps one speed at any display rate (60 Hz, 144 Hz, no vsync); but a
// frame much longer than the recent ones (a busy machine, a scene being built) counts as at
// most kLongestStep of them: the game slows for that moment instead of moving everything
// forward in one jump. A lasting change of rate is followed within a few frames.
#include <array>
#include <cstddef>

namespace engine {

class FramePacer {
public:
    static constexpr float kLongestStep = 1.5f;  // in usual frames
    static constexpr size_t kRecent = 15;        // frames the usual one is taken from

    // `usualSeconds`: what the first frames are measured against.
    explicit FramePacer(float usualSeconds = 1.0f / 60.0f);
    // The game seconds of a frame that lasted `realSeconds`, played at `speed` (Clock::speed:
    // a half-speed frame of 1/30 s carries 1/60 s of play).
    float step(float realSeconds, float speed = 1);
    // The median of the recent frames' real durations, in seconds.
    float usualFrame() const;

    // The most frames a second the loop may run. Under vsync the buffer swap paces it at the
    // display's rate; should the swap not wait after all (a driver that takes vsync and then
    // ignores it, a covered window), this holds it a twentieth above the display's rate
    // (`targetRate` when the display does not say). Without vsync: `targetRate`.
    static int frameRateLimit(bool vsyncPaces, int displayRate, int targetRate);
    // A clock's speed (Clock::speed) as the loop takes it: within 0.1 .. 1, and 1 for a value
    // that is not a number.
    static float usableSpeed(float speed);
    // The real seconds the loop waits at least from one frame to the next: 1 / rate at full
    // speed, longer as play slows.
    static double frameInterval(int rate, float speed);

private:
    std::array<float, kRecent> recent_;
    size_t next_ = 0;
};

}  // namespace engine
