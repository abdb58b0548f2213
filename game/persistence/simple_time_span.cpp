#include "game/persistence/simple_time_span.h"

#include <cstdio>
#include <limits>

namespace game {

namespace {

// Adds `carries` to a counter that wraps at 60, one at a time as the rule says, and
// returns how many times it wrapped. Closed form for a counter below 60 (negative ones
// included); an out-of-range counter from an edited file first steps down literally.
int64_t carryInto(int64_t& counter, int64_t carries) {
    int64_t wraps = 0;
    while (counter >= 60 && carries > 0) {
        counter += 1 - 60;
        ++wraps;
        --carries;
    }
    int64_t sum = counter + carries;
    int64_t more = sum >= 60 ? sum / 60 : 0;
    counter = sum - more * 60;
    return wraps + more;
}

}  // namespace

void SimpleTimeSpan::Add(int32_t h, int32_t m, int32_t s) {
    int64_t total = int64_t(h) * 3600 + int64_t(m) * 60 + s;
    if (total < 1) return;
    int64_t sec = seconds, min = minutes;
    int64_t toMinutes = carryInto(sec, total);
    int64_t toHours = carryInto(min, toMinutes);
    seconds = static_cast<int32_t>(sec);
    minutes = static_cast<int32_t>(min);
    // The hours stop at their largest value, and the span with them, rather than overflow.
    if (hours + toHours > std::numeric_limits<int32_t>::max()) {
        *this = Longest();
        return;
    }
    hours = static_cast<int32_t>(hours + toHours);
}

SimpleTimeSpan SimpleTimeSpan::Longest() {
    SimpleTimeSpan t;
    t.hours = std::numeric_limits<int32_t>::max();
    t.minutes = 59;
    t.seconds = 59;
    return t;
}

std::string SimpleTimeSpan::ToString() const {
    char text[48];
    std::snprintf(text, sizeof text, "%dh%02dm%02ds", hours, minutes, seconds);
    return text;
}

}  // namespace game
