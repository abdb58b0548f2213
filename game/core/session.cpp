/*
 * Holds the state that outlives a scene, and converts it to and from a replay's header.
 * ReplayHeader() writes what a run depends on, and StartReplay() checks such a header and sets the
 * session up to play it again. To watch a replay inside the program, BeginWatching() comes first,
 * then StartReplay(), and EndWatching() gives the player's own session back. HashState() feeds the
 * state that play depends on into a hash.
 */
#include "game/core/session.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/state_hash.h"
#include "game/core/daily_run.h"
#include "game/core/power_up.h"
#include "game/persistence/save_data_json.h"

namespace game {

Session::Session() : reviewClient(std::make_unique<DesktopReviewClient>()) {}

Session::~Session() = default;

// A world without a session is a programming error, so it throws here and callers use the
// reference unchecked.
Session& Session::Of(const engine::World& world) {
    Session* session = world.service<Session>();
    if (!session) throw std::logic_error("the world offers no game session");
    return *session;
}

// While a replay pins the clock seed, each call gives the pinned value, so whatever is drawn from
// it comes out as in the recorded run. The value handed out is remembered either way.
int32_t Session::ClockSeed() {
    lastClockSeed = pinnedClockSeed ? *pinnedClockSeed : game::ClockSeed();
    return *lastClockSeed;
}

namespace {

// The seven ships (Type-A to Unknown) the --ship option names by index.
constexpr int32_t kShips = 7;
constexpr int32_t kStages = 6;

// The position in the name table is taken as the enum's value, so the names must stand in the
// order of the enumerators, counted from 0.
std::optional<GameMode> ModeNamed(const std::string& name) {
    const auto& names = engine::EnumNames<GameMode>::names;
    for (size_t i = 0; i < std::size(names); ++i)
        if (names[i] == name) return static_cast<GameMode>(i);
    return std::nullopt;
}

}  // namespace

// The settings go through the save file's own format, from a fresh record that holds nothing else
// of the player's. StartReplay() reads them back with the save file's reader. Clock seed, practice
// and daily date are written as null when the run has none.
engine::Json Session::ReplayHeader(std::optional<int32_t> clockSeed) const {
    SaveData settingsOnly;
    settingsOnly.gameSettings = activeData.gameSettings;
    engine::Json save = engine::Json::parse(SaveDataToJson(settingsOnly));
    return {{"seed", seed},
            {"clockSeed", clockSeed ? engine::Json(*clockSeed) : engine::Json()},
            {"customizedGame", customizedGame},
            {"ship", selectedPlayer},
            {"grants", grantedPowerUps},
            {"startStage", startStage},
            {"invulnerable", invulnerable},
            {"practice", practice ? engine::Json{{"stage", practice->stage}, {"powerUps", practice->powerUps}}
                                  : engine::Json()},
            {"daily", daily.empty() ? engine::Json() : engine::Json(daily)},
            {"mode", engine::EnumNames<GameMode>::names[static_cast<int>(selectedGameMode)]},
            {"settings", save.at("gameSettings")},
            {"gameSpeed", RunGameSpeed()},
            {"keyboard", engine::Json::parse(ControlsToJson(Keyboard())).at("keyboard")}};
}

// What a watched replay's header changes, kept to be given back.
struct Session::Suspended {
    // BeginWatching() fills these by position, so a new member needs its place in the same order
    // there, and a line in EndWatching() to be given back.
    bool init, customizedGame;
    int32_t stageIndex, loop, seed;
    std::optional<Dice> dice_item, dice_stage;
    std::unique_ptr<RunData> activeRunData;
    std::optional<float> carriedSPGauge;
    std::vector<std::string> grantedPowerUps;
    int32_t startStage;
    bool invulnerable;
    std::optional<Practice> practice;
    std::string daily;
    SaveData activeData;
    PracticeRecord practiceRecord;
    bool replayNamesWhole;
    std::optional<KeyboardBindings> replayKeyboard;
    std::optional<int32_t> pinnedClockSeed, lastClockSeed;
    int32_t selectedPlayer;
    GameMode selectedGameMode;
    bool persistent, replaying;
};

namespace {

// Movement sensitivity and key configuration are left as recorded: they act on play, and
// HashState() includes them.
void ShowAsSeenBy(const GameSettings& watcher, GameSettings& played) {
    played.language = watcher.language;
    played.bgmVolume = watcher.bgmVolume;
    played.seVolume = watcher.seVolume;
    played.bloomEffect = watcher.bloomEffect;
    played.alwaysShowHitbox = watcher.alwaysShowHitbox;
    played.screenShake = watcher.screenShake;
    played.bulletPalette = watcher.bulletPalette;
    played.reducedFlashing = watcher.reducedFlashing;
    played.textSize = watcher.textSize;
}

}  // namespace

// Throws when the header cannot be used. It overwrites the session's own run, settings and seeds,
// so a caller that needs them afterwards calls BeginWatching() first.
void Session::StartReplay(const engine::Json& header) {
    const int32_t ship = engine::numberAs<int32_t>(header.at("ship"));
    if (ship < 0 || ship >= kShips)
        throw std::runtime_error("ship " + std::to_string(ship) + " is not one of the seven");
    // Replays recorded before these were kept are ordinary runs.
    const int32_t stage =
        header.contains("startStage") ? engine::numberAs<int32_t>(header.at("startStage")) : 0;
    if (stage < 0 || stage >= kStages)
        throw std::runtime_error("stage index " + std::to_string(stage) + " is not one of the six");
    const std::optional<GameMode> mode = ModeNamed(header.at("mode").get<std::string>());
    if (!mode) throw std::runtime_error("the mode is not Normal, Hard or Endless");
    // The settings as the recorder wrote them read back unchanged; any repair means a damaged
    // header, which would not play the run it claims.
    SaveFileReading settings = ReadSaveFile(engine::Json{{"gameSettings", header.at("settings")}}.dump());
    if (!settings.data) throw std::runtime_error("its settings: " + settings.error);
    if (!settings.changed.empty())
        throw std::runtime_error("its settings: " + settings.changed.front() + " cannot be used");
    const std::optional<SaveData>& record = settings.data;
    // The keys the run was played with; a replay recorded before they could be changed had
    // the first ones.
    KeyboardBindings keys = KeyboardBindings::Defaults();
    if (auto recorded = header.find("keyboard"); recorded != header.end()) {
        // Wrapped and read like a controls file; even one refused key rejects the replay, since
        // other keys could turn the same input into another run.
        ControlsReading reading = ReadControlsFile(engine::Json{{"keyboard", *recorded}}.dump());
        if (!reading.bindings) throw std::runtime_error("its keys: " + reading.error);
        if (!reading.refused.empty()) throw std::runtime_error("its keys: " + reading.refused.front());
        keys = *reading.bindings;
    }

    const engine::Json& clock = header.at("clockSeed");
    pinnedClockSeed =
        clock.is_null() ? std::nullopt : std::optional<int32_t>(engine::numberAs<int32_t>(clock));
    // A drawn seed is drawn again from the pinned clock, as the run drew it.
    seed = pinnedClockSeed ? -1 : engine::numberAs<int32_t>(header.at("seed"));
    customizedGame = header.at("customizedGame").get<bool>();
    selectedPlayer = ship;
    grantedPowerUps = header.value("grants", std::vector<std::string>());
    startStage = stage;
    invulnerable = header.value("invulnerable", false);
    // Cleared before the header is looked at, so that a practice chosen earlier cannot leak into a
    // replay that has none. A missing member and a null one both mean an ordinary run.
    practice.reset();
    if (const auto it = header.find("practice"); it != header.end() && !it->is_null()) {
        const int32_t practised = engine::numberAs<int32_t>(it->at("stage"));
        if (practised < 0 || practised >= kStages)
            throw std::runtime_error("practice of stage index " + std::to_string(practised));
        practice = Practice{practised, it->at("powerUps").get<std::vector<std::string>>()};
    }
    daily.clear();
    if (const auto it = header.find("daily"); it != header.end() && !it->is_null()) {
        daily = it->get<std::string>();
        if (!IsDailyDate(daily)) throw std::runtime_error("the daily run's date is not YYYYMMDD");
    }
    carriedSPGauge.reset();
    selectedGameMode = *mode;
    // The replay starts as a new run, with no stage progress, loop or run data taken over.
    init = false;
    stageIndex = 0;
    loop = 0;
    activeRunData.reset();
    // Only the settings come from the header; the rest of the record is fresh, so nothing the
    // player has earned enters the replay.
    activeData = SaveData();
    activeData.gameSettings = record->gameSettings;
    // Watched in the program, what is only seen and heard follows the watcher's own settings
    // (their language, volumes, palette, text size, reduced flashing): none of it changes play.
    if (suspended_) ShowAsSeenBy(suspended_->activeData.gameSettings, activeData.gameSettings);
    replayKeyboard = keys;
    // Together these shield the save file and the replay from each other: nothing is written while
    // persistent is false, and replaying keeps a scene's SaveDataManager from loading the player's
    // record over this one.
    persistent = false;
    replaying = true;
}

void Session::BeginWatching() {
    // A second call keeps what the first one stored; storing again would put the replay's values
    // in place of the player's.
    if (suspended_) return;
    // The run data has a single owner and is moved, which leaves the session without a run until
    // StartReplay() or EndWatching(). The other members are copied and stay readable.
    suspended_.reset(new Suspended{init,
                                   customizedGame,
                                   stageIndex,
                                   loop,
                                   seed,
                                   dice_item,
                                   dice_stage,
                                   std::move(activeRunData),
                                   carriedSPGauge,
                                   grantedPowerUps,
                                   startStage,
                                   invulnerable,
                                   practice,
                                   daily,
                                   activeData,
                                   practiceRecord,
                                   replayNamesWhole,
                                   replayKeyboard,
                                   pinnedClockSeed,
                                   lastClockSeed,
                                   selectedPlayer,
                                   selectedGameMode,
                                   persistent,
                                   replaying});
}

void Session::EndWatching() {
    // Does nothing unless BeginWatching() stored a session, so an extra call does no harm.
    if (!suspended_) return;
    Suspended& k = *suspended_;
    init = k.init;
    customizedGame = k.customizedGame;
    stageIndex = k.stageIndex;
    loop = k.loop;
    seed = k.seed;
    dice_item = k.dice_item;
    dice_stage = k.dice_stage;
    activeRunData = std::move(k.activeRunData);
    carriedSPGauge = k.carriedSPGauge;
    grantedPowerUps = std::move(k.grantedPowerUps);
    startStage = k.startStage;
    invulnerable = k.invulnerable;
    practice = std::move(k.practice);
    daily = std::move(k.daily);
    activeData = std::move(k.activeData);
    practiceRecord = std::move(k.practiceRecord);
    replayNamesWhole = k.replayNamesWhole;
    replayKeyboard = std::move(k.replayKeyboard);
    pinnedClockSeed = k.pinnedClockSeed;
    lastClockSeed = k.lastClockSeed;
    selectedPlayer = k.selectedPlayer;
    selectedGameMode = k.selectedGameMode;
    persistent = k.persistent;
    replaying = k.replaying;
    // Dropped last, as k refers into it; from here on ShowAsSeenBy() is not applied and
    // BeginWatching() can store again.
    suspended_.reset();
}

// While watching, the stored record has the player's own language; otherwise the active one does.
Language Session::WatcherLanguage() const {
    return (suspended_ ? suspended_->activeData : activeData).gameSettings.language;
}

// The order of the additions is part of the result, so two hashes compare only when both were made
// by the same sequence.
void Session::HashState(engine::StateHash& hash) const {
    hash.add(init);
    hash.add(customizedGame);
    hash.add(stageIndex);
    hash.add(loop);
    hash.add(seed);
    for (const std::optional<Dice>* dice : {&dice_item, &dice_stage}) {
        // Whether a value is there is hashed before the value, so an absent one differs from one
        // whose words are all zero.
        hash.add(dice->has_value());
        if (*dice)
            for (uint32_t word : (*dice)->state) hash.add(word);
    }
    hash.add(selectedPlayer);
    hash.add(selectedGameMode);
    // Volumes, language and the other display settings stay out, so a watcher's own choices do not
    // change the hash.
    const GameSettings& settings = activeData.gameSettings;
    hash.add(settings.moveSensivity);
    hash.add(settings.keyConfig.shotButton);
    hash.add(settings.keyConfig.spButton);
    hash.add(settings.keyConfig.lowSpeedButton);
    hash.add(carriedSPGauge.has_value());
    if (carriedSPGauge) hash.add(*carriedSPGauge);
    hash.add(activeRunData != nullptr);
    if (const RunData* run = activeRunData.get()) {
        hash.add(run->totalScore);
        hash.add(run->totalMultipliar);
        hash.add(run->stock);
        hash.add(run->seed);
        hash.add(run->playerType);
        hash.add(run->reachStage);
        hash.add(run->isCleared);
        hash.add(run->gameMode);
        hash.add(run->customizedGame);
        // Power-ups are hashed by id, as their addresses can differ between two runs of the
        // program; a null entry counts as an empty id.
        for (const PowerUp* p : run->collectedPowerUpList) hash.add(p ? std::string_view(p->id) : "");
        // The pool enters by its size alone, so a different choice of the same number of power-ups
        // does not show here.
        hash.add(run->powerUpPool.size());
    }
}

}  // namespace game
