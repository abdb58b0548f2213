#pragma once
// The daily run: one seed a day, the same for every player on that date, and the day's own
// board at the games service ("daily-YYYYMMDD"), where a score server ranks it too.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Today in local time, "YYYYMMDD".
std::string TodaysDate();
// Eight digits that name a day of the calendar (a month 1 to 12, a day the month has).
bool IsDailyDate(std::string_view date);
// The seed of that date's daily run, from 100000 to 999999 like a drawn one; from the date
// alone, so every player, program and restart on that date plays the same run.
int32_t DailySeed(std::string_view date);
// "daily-YYYYMMDD".
std::string DailyBoardId(std::string_view date);
inline constexpr std::string_view kDailyBoardPrefix = "daily-";
// "2024-03-05" for "20240305", as the interface shows a date.
std::string DailyDateText(std::string_view date);

}  // namespace game
