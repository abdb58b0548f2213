#pragma once
// Loads the session's save record from "Save Data.json" in the data folder when its entity
// is created (before any component of the scene starts) and writes it whole on Save().
// The data folder is the world's engine::DataFolder service; without one the record lives in
// memory only. While the session is not persistent nothing is written; while it replays,
// nothing is read either (the record is the replay's).
#include <string>
#include <string_view>

#include "engine/io/files.h"
#include "engine/scene/scene.h"
#include "game/persistence/save_data.h"

namespace game {

class SaveDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SaveDataManager";
    static constexpr std::string_view kFileName = "Save Data.json";
    static void describe(engine::Fields<SaveDataManager>&) {}

    void onCreated() override { Load(); }

    // Makes the file's record (or a fresh one) the session's activeData. A file that cannot
    // be read or parsed is kept aside under a dated name and the game goes on fresh.
    void Load();
    // Writes the session's activeData atomically; a failed write is logged and the previous
    // file stays whole.
    void Save();
    // Writes a fresh record to the file; the record in memory is left as it is.
    void DeleteData();

    static std::string GetSaveDataPath(const engine::DataFolder& folder);

private:
    const engine::DataFolder* folder() const;
    void write(const SaveData& data);
};

}  // namespace game
