#pragma once
// The save file's text: one JSON object without whitespace, members in the record's order,
// enumerations as integers, floats in the shortest form that reads back to the same value.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/save_data.h"

namespace game {

std::string SaveDataToJson(const SaveData& data);

// A save file longer than this is not one of ours (a file of years of play is a few KB).
inline constexpr size_t kMaxSaveFileBytes = size_t(1) << 20;

// What reading a save file found.
struct SaveFileReading {
    // The record, or nothing for a text that is not JSON, nests deeper than
    // engine::kMaxJsonNesting, is longer than kMaxSaveFileBytes or is not one object.
    std::optional<SaveData> data;
    std::string error;  // why there is no record
    // The members the record, written back, would change or drop, as paths
    // ("playData.gamePlayedTimes", "rankingDataList_hard[0].score", "ships"): empty when the
    // file reads as it is (a member it lacks is no change).
    std::vector<std::string> changed;
};

// Reads a document into a fresh record and keeps all it can. Missing members keep their fresh
// values, unknown members are dropped, a `ships` array of another length is cut or padded.
// A member of the wrong type takes its fresh value (an entry of the wrong type in a list is
// left out); a whole number past its member's range stops at the range's end, and a number
// with a fraction where a whole one belongs is of the wrong type. Values that make no sense
// are brought into range: a negative play time or counter counts 0, minutes and seconds past
// 59 carry over (up to SimpleTimeSpan::Longest()), the first ship is always playable, and the
// settings come into the ranges the game uses (GameSettings::BringIntoRange).
SaveFileReading ReadSaveFile(std::string_view text);
// ReadSaveFile's record; `error` says why there is none, `repaired` (when given) whether any
// member changed.
std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error = nullptr,
                                         bool* repaired = nullptr);

}  // namespace game
