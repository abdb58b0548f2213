#pragma once
// Loads the session's save record from "Save Data.json" in the data folder when its entity
// is created (before any component of the scene starts) and writes it whole on Save(), with
// the two files beside it that the record's format leaves out: the rankings' replays
// ("Ranking Replays.json") and the stages reached for practice ("Practice.json").
// The data folder is the world's engine::DataFolder service; without one the record lives in
// memory only. While the session is not persistent nothing is written; while it replays,
// nothing is read either (the record is the replay's).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/files.h"
#include "engine/scene/scene.h"
#include "game/persistence/save_data.h"

namespace game {

class SaveDataManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SaveDataManager";
    // The save file's name in the data folder: players' existing files are found by it.
    static constexpr std::string_view kFileName = "Save Data.json";
    // What Load() names a copy of the file as it was found, "Save Data.as-found-" and the
    // local time as YYYYMMDD-HHMMSS (an fnmatch(3) pattern).
    static constexpr std::string_view kAsFoundPattern =
        "Save Data.as-found-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].json";
    static void describe(engine::Fields<SaveDataManager>& f) {
        f.field("readNoticeSeconds", &SaveDataManager::readNoticeSeconds);
    }

    // Unscaled seconds the notice of a file repaired or kept aside stays on screen.
    float readNoticeSeconds = 15;

    void onCreated() override { Load(); }

    // Makes the file's record (or a fresh one) the session's activeData. A file that is not
    // JSON (or not one object) is kept aside under a dated name and the game goes on fresh.
    // A file that reads with members dropped or values brought into range (ReadSaveFile) is
    // copied once, as it was, to "Save Data.as-found-YYYYMMDD-HHMMSS.json" (the next save
    // rewrites it). Either way a notice says what was done and where the file as it was is.
    // Until the title has started once (isFirstPlay), the language is the system's, whichever
    // scene the program opened on.
    void Load();
    // Writes the session's activeData atomically; a failed write is logged and told to the
    // player (a notice until a save succeeds), and the previous file stays whole.
    void Save();
    // Writes a fresh record to the file; the record in memory is left as it is.
    void DeleteData();

    static std::string GetSaveDataPath(const engine::DataFolder& folder);

    // At the program's start: a data folder another program holds makes the session not
    // persistent; a save file that could not be written (a folder that is not writable, a
    // folder in the file's place) is told to the player, and the game goes on.
    static void CheckAtStart(engine::World& world);
    // The key of the save's notice line, so that a later notice replaces it.
    static constexpr std::string_view kNoticeKey = "save";

private:
    const engine::DataFolder* folder() const;
    void TakeSystemLanguage(SaveData& record) const;
    // False when nothing was written (no folder, not persistent, a failed write).
    bool write(const SaveData& data);
    // The files read and written with the record: the rankings' replays and the stages
    // reached for practice. One that cannot be read is kept aside (a notice says so) and the
    // game goes on without it.
    void LoadCompanions(const engine::DataFolder& data);
    // Reads `name` with `read` when it exists; the reason it could not be read, or nothing.
    std::optional<std::string> ReadCompanion(const engine::DataFolder& data, std::string_view name,
                                             const std::string& what,
                                             const std::function<bool(std::string_view, std::string*)>& read);
    // The name of the copy of `text` as found (an earlier one with the same text, or a new
    // one), or empty when it cannot be written.
    std::string keepAsFound(const engine::DataFolder& data, const std::string& text,
                            const std::vector<std::string>& changed);
    void Tell(const std::string& text) const;
};

}  // namespace game
