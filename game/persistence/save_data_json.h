#pragma once
// The save file's text: one JSON object without whitespace, members in the record's order,
// enumerations as integers, floats in the shortest form that reads back to the same value.
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/save_data.h"

namespace game {

std::string SaveDataToJson(const SaveData& data);

// Reads a document into a fresh record: missing members keep their fresh values, unknown
// members are ignored, a `ships` array of another length is cut or padded (ship 0 stays
// playable), and the settings are brought into the ranges the game uses
// (GameSettings::BringIntoRange). Nothing when the text is not JSON or a member has the wrong type; `error`
// says which.
std::optional<SaveData> SaveDataFromJson(std::string_view text, std::string* error = nullptr);

}  // namespace game
