/*
 * Moves the save record between the data folder's file and the session. Load() replaces the
 * session's record, while Save() and DeleteData() share one write path that does nothing without a
 * folder or a persistent session.
 */
#include "game/persistence/save_data_manager.h"

#include "engine/io/log.h"
#include "game/core/session.h"
#include "game/persistence/corrupt_file.h"
#include "game/persistence/save_data_json.h"

namespace game {

const engine::DataFolder* SaveDataManager::folder() const {
    return world().service<engine::DataFolder>();
}

std::string SaveDataManager::GetSaveDataPath(const engine::DataFolder& folder) {
    return folder.pathOf(kFileName);
}

void SaveDataManager::Load() {
    Session& session = Session::Of(world());
    // A replay plays with the record it was made with.
    if (session.replaying) return;
    const engine::DataFolder* data = folder();
    if (!data || !data->exists(kFileName)) {
        session.activeData = SaveData();
        return;
    }
    // Stays as the reason when the file exists but read() gives no text, because the parser, which
    // would set its own, is then not run.
    std::string error = "unreadable";
    std::optional<SaveData> loaded;
    if (std::optional<std::string> text = data->read(kFileName)) loaded = SaveDataFromJson(*text, &error);
    if (!loaded) {
        KeepCorruptFileAside(*data, kFileName, error);
        loaded = SaveData();
    }
    session.activeData = std::move(*loaded);
}

void SaveDataManager::Save() {
    write(Session::Of(world()).activeData);
}

// The session keeps its old record, so a later Save() without a Load() before it writes that
// record back.
void SaveDataManager::DeleteData() {
    write(SaveData());
}

void SaveDataManager::write(const SaveData& record) {
    const engine::DataFolder* data = folder();
    if (!data || !Session::Of(world()).persistent) return;
    std::string error;
    if (!data->write(kFileName, SaveDataToJson(record), &error))
        engine::debugLog().error("cannot save \"" + std::string(kFileName) + "\": " + error);
}

}  // namespace game
