/*
 * Works out the local date, checks it against the calendar, and derives from its text the daily
 * run's seed, board id and display form. No state is kept, so equal dates give equal results.
 */
#include "game/core/daily_run.h"

#include <ctime>

namespace game {

namespace {

bool Digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// Expects digits only, at most nine: 999999999 still fits an int32_t, while ten digits may
// overflow.
int32_t Number(std::string_view digits) {
    int32_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::string TodaysDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

bool IsDailyDate(std::string_view date) {
    if (date.size() != 8 || !Digits(date)) return false;
    const int32_t year = Number(date.substr(0, 4)), month = Number(date.substr(4, 2)),
                  day = Number(date.substr(6, 2));
    // The month is checked before it indexes the table of days below.
    if (month < 1 || month > 12 || day < 1) return false;
    // So 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int32_t days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= days[month - 1];
}

int32_t DailySeed(std::string_view date) {
    // SplitMix64's finaliser over the date's number: nearby dates give unrelated seeds.
    uint64_t z = static_cast<uint64_t>(Digits(date) ? Number(date.substr(0, 9)) : 0) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The remainder runs from 0 to 899999, which gives 100000 to 999999.
    return static_cast<int32_t>(100000 + z % 900000);
}

std::string DailyBoardId(std::string_view date) {
    return std::string(kDailyBoardPrefix) + std::string(date);
}

std::string DailyDateText(std::string_view date) {
    if (date.size() != 8) return std::string(date);
    return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
           std::string(date.substr(6, 2));
}

}  // namespace game
