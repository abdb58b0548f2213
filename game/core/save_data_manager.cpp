/*
 * Keeps the session's record and the disk in step: Load() fills the session from the save file and
 * then from the two companion files, and Save() writes them back in the same order. The record
 * comes first both ways, because the rankings' replay names are read into an activeData that must
 * already be in place. A file that cannot be read is set aside before fresh values are used, but
 * only while the session is persistent. Trouble is told through the notices service when the world
 * has one.
 */
#include "game/core/save_data_manager.h"

#include <filesystem>
#include <functional>
#include <tuple>

#include "engine/app/notices.h"
#include "engine/io/app_services.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"
#include "game/core/session.h"
#include "game/persistence/corrupt_file.h"
#include "game/persistence/practice_record.h"
#include "game/persistence/ranking_replays.h"
#include "game/persistence/save_data_json.h"

namespace game {

namespace {

void ShowCannotSave(const engine::World& world, const std::string& reason) {
    world.log().error("progress cannot be saved: " + reason);
    // The 0 stands where the other notices pass readNoticeSeconds: this one is to stay until
    // write() succeeds and clears the same key.
    if (auto* notices = world.service<engine::Notices>())
        notices->show(std::string(SaveDataManager::kNoticeKey), "Progress cannot be saved:\n" + reason, 0);
}

// The first few member paths, as a player may read them: "playData.gamePlayedTimes, ships and
// 3 more". They come from the file, so they are quoted as outside text.
std::string Listed(const std::vector<std::string>& paths) {
    // Five changed paths read as the first three, separated by commas, then " and 2 more"; three
    // or fewer get no tail.
    constexpr size_t kShown = 3;
    std::string out;
    for (size_t i = 0; i < paths.size() && i < kShown; ++i)
        out += (i == 0 ? "" : ", ") + engine::printable(paths[i]);
    if (paths.size() > kShown) out += " and " + std::to_string(paths.size() - kShown) + " more";
    return out;
}

}  // namespace

// A folder that is not writable turns persistence off without a notice, and later saves then
// return early. A failed canWrite only shows the notice: the session stays persistent, so each
// later Save() tries again and may succeed.
void SaveDataManager::CheckAtStart(engine::World& world) {
    const engine::DataFolder* data = world.service<engine::DataFolder>();
    if (!data) return;
    if (!data->writable()) {
        Session::Of(world).persistent = false;
        return;
    }
    std::string error;
    if (!data->canWrite(kFileName, &error)) ShowCannotSave(world, error);
}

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
    // The session outlives the scene, so what an earlier load left is reset first. LoadCompanions
    // changes these two only when it has something to say, and a missing file must leave them at
    // these values.
    session.practiceRecord = PracticeRecord();
    session.replayNamesWhole = true;
    const engine::DataFolder* data = folder();
    if (!data || !data->exists(kFileName)) {
        session.activeData = SaveData();
        TakeSystemLanguage(session.activeData);
        if (data) LoadCompanions(*data);
        return;
    }
    std::string error;
    std::optional<std::string> text =
        engine::readUserFile(data->pathOf(kFileName), kMaxSaveFileBytes, &error);
    // A file that could not be read from disk takes the same path as one whose text is not a
    // usable record: both end with no data and a reason in error.
    SaveFileReading reading = text ? ReadSaveFile(*text) : SaveFileReading{.error = error};
    if (!reading.data) {
        // Kept aside for the next save not to destroy it; a program that may not write
        // leaves it where it is.
        if (session.persistent) {
            std::string aside = KeepCorruptFileAside(*data, kFileName, reading.error, world().log());
            if (!aside.empty())
                Tell("The save file could not be read, so the game starts fresh.\nIt is kept as " +
                     engine::printable(data->pathOf(aside), engine::kMaxLongChars));
        }
        session.activeData = SaveData();
        TakeSystemLanguage(session.activeData);
        // The rankings kept aside still name their replays.
        session.replayNamesWhole = false;
        LoadCompanions(*data);
        return;
    }
    if (!reading.changed.empty() && session.persistent) {
        // Data is present here, so text holds the file's content. The copy has to be made now,
        // while the file on disk still has the values that the repaired record lacks.
        std::string kept = keepAsFound(*data, *text, reading.changed);
        Tell("Values in the save file that the game cannot use are repaired (" + Listed(reading.changed) +
             "); the rest is kept.\n" +
             (kept.empty() ? std::string("The file as it was could not be kept.")
                           : "The file as it was is kept as " +
                                 engine::printable(data->pathOf(kept), engine::kMaxLongChars)));
    }
    // Moved in before LoadCompanions, which attaches the replay names to the entries of
    // activeData.
    session.activeData = std::move(*reading.data);
    TakeSystemLanguage(session.activeData);
    LoadCompanions(*data);
}

// Nothing is returned both for a missing file and for one that was read well; a returned string
// means failure. The caller's read function stores the result itself, and reports a refusal by
// returning false with the reason in its second argument.
std::optional<std::string> SaveDataManager::ReadCompanion(
    const engine::DataFolder& data, std::string_view name, const std::string& what,
    const std::function<bool(std::string_view, std::string*)>& read) {
    if (!data.exists(name)) return std::nullopt;
    std::string error;
    std::optional<std::string> text = engine::readUserFile(data.pathOf(name), kMaxSaveFileBytes, &error);
    if (text && read(*text, &error)) return std::nullopt;
    // Without persistence the file stays where it is and no notice is shown, but the caller still
    // learns of the failure.
    if (!Session::Of(world()).persistent) return error;
    std::string aside = KeepCorruptFileAside(data, name, error, world().log());
    // The file's name is part of the key, so the notices of the two companions do not share one.
    if (auto* notices = world().service<engine::Notices>())
        notices->show(std::string(kNoticeKey) + "." + std::string(name),
                      "The file of " + what + " could not be read, so the game goes on without it." +
                          (aside.empty() ? std::string()
                                         : "\nIt is kept as " +
                                               engine::printable(data.pathOf(aside), engine::kMaxLongChars)),
                      readNoticeSeconds);
    return error;
}

void SaveDataManager::LoadCompanions(const engine::DataFolder& data) {
    Session& session = Session::Of(world());
    // A returned reason means some names may be lacking in memory though the rankings still have
    // replays, so the names no longer count as whole.
    if (ReadCompanion(data, kRankingReplaysFile, "the rankings' replays",
                      [&session](std::string_view text, std::string* error) {
                          return ReadRankingReplays(text, session.activeData, error);
                      }))
        session.replayNamesWhole = false;
    // The reason is not needed here: after a failure practiceRecord stays the empty one that
    // Load() set.
    ReadCompanion(data, kPracticeFile, "the stages reached for practice",
                  [&session](std::string_view text, std::string* error) {
                      std::optional<PracticeRecord> record = PracticeRecordFromJson(text, error);
                      if (record) session.practiceRecord = std::move(*record);
                      return record.has_value();
                  });
}

void SaveDataManager::TakeSystemLanguage(SaveData& record) const {
    const auto* services = world().service<engine::AppServices>();
    if (!record.isFirstPlay || !services) return;  // no system to ask: the record's own stays
    const bool japanese = services->systemLanguage() == engine::SystemLanguage::Japanese;
    record.gameSettings.language = japanese ? Language::Japanese : Language::English;
}

void SaveDataManager::Save() {
    const Session& session = Session::Of(world());
    // When the record is not written the companions are left alone too, so they do not run ahead
    // of it.
    if (!write(session.activeData)) return;
    // The record's companions after it: a names file that lags one save behind pairs up only
    // the entries both still hold.
    // Neither is made before it has something to hold.
    const engine::DataFolder* data = folder();
    const bool named = HasReplayNames(session.activeData);
    const bool reached =
        !session.practiceRecord.stages[0].empty() || !session.practiceRecord.stages[1].empty();
    for (auto [name, text, holds] :
         {std::tuple{kRankingReplaysFile, RankingReplaysToJson(session.activeData), named},
          std::tuple{kPracticeFile, PracticeRecordToJson(session.practiceRecord), reached}}) {
        // A file that exists is rewritten even with nothing to hold, or its old content would come
        // back at the next load. write() succeeded, so there is a folder and data is not null.
        if (!holds && !data->exists(name)) continue;
        std::string error;
        // One companion's failure does not stop the other. Its notice outlasts this save, since
        // write() cleared the key before the loop began.
        if (!data->write(name, text, &error)) ShowCannotSave(world(), error);
    }
}

// The companion files are not touched, and a later Save() puts the record still in memory back
// into the file.
void SaveDataManager::DeleteData() {
    write(SaveData());
}

bool SaveDataManager::write(const SaveData& record) {
    const engine::DataFolder* data = folder();
    if (!data || !Session::Of(world()).persistent) return false;
    std::string error;
    if (!data->write(kFileName, SaveDataToJson(record), &error)) {
        ShowCannotSave(world(), error);
        return false;
    }
    if (auto* notices = world().service<engine::Notices>()) notices->clear(kNoticeKey);
    return true;
}

void SaveDataManager::Tell(const std::string& text) const {
    if (auto* notices = world().service<engine::Notices>())
        notices->show("save.read", text, readNoticeSeconds);
}

// Each scene reloads the file, so the same file would be copied again at every load until
// the next save: a copy with the same text already there is enough.
std::string SaveDataManager::keepAsFound(const engine::DataFolder& data, const std::string& text,
                                         const std::vector<std::string>& changed) {
    // An earlier copy with the same text is returned without a new log line. An empty name means
    // that no copy was made, and Load() words its notice by that.
    std::string error;
    bool already = false;
    std::string name = KeepCopyAsFound(data, kFileName, text, &error, &already);
    if (already) return name;
    if (name.empty()) {
        world().log().error("cannot keep \"" + std::string(kFileName) + "\" as it was: " + error);
        return {};
    }
    world().log().warning("\"" + std::string(kFileName) + "\" had members the game cannot use (" +
                          Listed(changed) + "): read in range, the file as it was kept as \"" + name + "\"");
    return name;
}

}  // namespace game
