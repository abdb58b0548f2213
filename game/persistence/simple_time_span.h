#pragma once
// A play time of hours, minutes and seconds, added to one second at a time.
#include <cstdint>
#include <string>

namespace game {

struct SimpleTimeSpan {
    int32_t hours = 0;
    int32_t minutes = 0;  // 0 to 59
    int32_t seconds = 0;  // 0 to 59

    SimpleTimeSpan() = default;
    SimpleTimeSpan(int32_t h, int32_t m, int32_t s) { Add(h, m, s); }

    // Adds h:m:s; a total below one second changes nothing, and past Longest() the span
    // stays there.
    void Add(int32_t h, int32_t m, int32_t s);
    // The longest span: the largest number of hours, 59 minutes and 59 seconds.
    static SimpleTimeSpan Longest();
    // "2h05m09s": hours as they come, minutes and seconds with two digits.
    std::string ToString() const;

    bool operator==(const SimpleTimeSpan&) const = default;
};

}  // namespace game
