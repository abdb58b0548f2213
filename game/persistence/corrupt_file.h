#pragma once
// Keeping a file that cannot be read aside, so the next write does not destroy it.
#include <ctime>
#include <string>
#include <string_view>

#include "engine/io/files.h"
#include "engine/io/log.h"

namespace game {

// "Save Data.json" at 2024-03-05 14:07:09 local time gives
// "Save Data.corrupt-20240305-140709.json" (with "-2", "-3", ... if that name is taken).
std::string CorruptFileName(std::string_view fileName, std::time_t when, int attempt = 1);

// Renames `fileName` in the folder to its corrupt name and reports it in `log` with `reason`.
// Returns the new name, or empty when the rename failed (also reported).
std::string KeepCorruptFileAside(const engine::DataFolder& folder, std::string_view fileName,
                                 std::string_view reason, engine::Log& log);

// Keeps `text`, the file as it was read before the game repaired what it could not use, as
// "Save Data.as-found-20240305-140709.json" for "Save Data.json": once, as a copy of the same
// text already there is enough (`alreadyKept` then says so). Returns the copy's name, or empty
// when it cannot be written (`error` says why).
std::string KeepCopyAsFound(const engine::DataFolder& folder, std::string_view fileName,
                            const std::string& text, std::string* error, bool* alreadyKept = nullptr);

}  // namespace game
