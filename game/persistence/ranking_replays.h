#pragma once
// The replays of the ranking entries, in a file of their own beside the save file ("Ranking
// Replays.json"), whose members stay as they are. Each named entry is written with what tells
// it apart (mode, score, seed, ship, power-ups), so a save file and a names file that were not
// written together still pair up only the entries that are the same run:
//   {"Normal": [{"score": 12345, "seed": 123456, "playerType": 0, "powerUps": ["wide_shot"],
//                "replay": "20240305-140709-123456.qvr"}], "Hard": [], "Endless": []}
#include <string>
#include <string_view>

#include "game/persistence/save_data.h"

namespace game {

inline constexpr std::string_view kRankingReplaysFile = "Ranking Replays.json";

// Some ranking entry of the record names a replay.
bool HasReplayNames(const SaveData& data);
// The names of the record's ranking entries that have one.
std::string RankingReplaysToJson(const SaveData& data);
// Gives each ranking entry of `data` the name of a matching entry of `text` (each used once);
// entries without a match keep none. False, with the reason in `error`, for a text that is not
// such a file (nothing is given then); a listed entry that cannot be read is left out.
bool ReadRankingReplays(std::string_view text, SaveData& data, std::string* error);
// A name as the game writes replays: "YYYYMMDD-HHMMSS-SEED.qvr", perhaps with "-N" before
// ".qvr"; nothing else (no folder, no other file) may be named.
bool IsReplayName(std::string_view name);

}  // namespace game
