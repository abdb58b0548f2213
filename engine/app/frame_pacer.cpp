/*
 * Scales a frame's real time by the play speed and caps it against the median of a ring of recent
 * scaled durations; stateless helpers turn rates and speeds into loop limits.
 */
#include "engine/app/frame_pacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

FramePacer::FramePacer(float usualSeconds) {
    recent_.fill(usualSeconds);
}

float FramePacer::step(float realSeconds, float speed) {
    realSeconds = std::max(0.0f, realSeconds) * usableSpeed(speed);
    // Measured against the frames before this one, so a hitch never excuses itself.
    float longest = usualFrame() * kLongestStep;
    // The uncapped time goes in, so a lasting slower rate becomes the median once 8 of the 15
    // entries hold it.
    recent_[next_] = realSeconds;
    next_ = (next_ + 1) % kRecent;
    return std::min(realSeconds, longest);
}

int FramePacer::frameRateLimit(bool vsyncPaces, int displayRate, int targetRate) {
    targetRate = std::max(1, targetRate);
    if (!vsyncPaces) return targetRate;
    const int rate = displayRate > 0 ? displayRate : targetRate;
    // Integer division makes 60 Hz give 60 + 3 + 1 = 64; the 1 keeps the limit above rates under
    // 20, where rate / 20 is 0.
    return rate + rate / 20 + 1;
}

float FramePacer::usableSpeed(float speed) {
    return std::isnan(speed) ? 1.0f : std::clamp(speed, 0.1f, 1.0f);
}

double FramePacer::frameInterval(int rate, float speed) {
    return 1.0 / (std::max(1, rate) * static_cast<double>(usableSpeed(speed)));
}

float FramePacer::usualFrame() const {
    std::array<float, kRecent> sorted = recent_;
    std::nth_element(sorted.begin(), sorted.begin() + kRecent / 2, sorted.end());
    return sorted[kRecent / 2];
}

}  // namespace engine
