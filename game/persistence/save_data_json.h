#pragma once
// The save file's text: one JSON object without whitespace, members in the record's order,
// enumerations as integers, floats in the shortest form that reads back to the same value.
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/save_data.h"

namespace game {

std::string SaveDataToJson(const SaveData& data);

// A save file longer than this is not one of ours (a file of years of play is a few KB).
inline constexpr size_t kMaxSaveFileBytes = size_t(1) << 20;

// Reads a document into a fresh record: missing members keep their fresh values, unknown
// members are ignored, a `ships` array of another length is cut or padded. Values that make
// no sense are brought into range: a negative play time or counter counts 0, minutes and
// seconds past 59 carry over, the first ship is always playable, and the settings come into
// the ranges the game uses (GameSettings::BringIntoRange). Nothing when the text is not JSON,
// nests deeper than engine::kMaxJsonNesting, is longer than kMaxSaveFileBytes or a member has
// the wrong type; `error` says which. `repaired` (when given) tells whether the record,
// written back, would lose or change a member of the document (a missing member is no
// change).
std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error = nullptr,
                                         bool* repaired = nullptr);

}  // namespace game
