#pragma once
// What outlives a scene load: the run's fields and its two dice, the run record, the save
// record, the title's choices and the service clients. The program owns one session for its
// whole life and offers it to the world; components reach it with Session::Of(world()).
// Tests make their own, so nothing here is shared between two worlds.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/dice.h"
#include "game/core/game_mode.h"
#include "game/core/local_games_service.h"
#include "game/core/quality.h"
#include "game/core/review_client.h"
#include "game/core/run_data.h"
#include "game/persistence/keyboard_bindings.h"
#include "game/persistence/practice_record.h"
#include "game/persistence/save_data.h"

namespace engine {
class StateHash;
}

namespace game {

class BGMLoader;

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session the world offers; throws std::logic_error when it offers none.
    static Session& Of(const engine::World& world);

    // ---- The run across loads of the main scene ----
    bool init = false;  // a run is in progress; false: the next main scene starts one
    bool customizedGame = false;
    int32_t stageIndex = 0;          // 0 to 4 the regular stages, 5 the extra stage
    int32_t loop = 0;                // Endless wraps back to stage 0
    int32_t seed = 0;                // negative: draw a fresh one at the next run
    std::optional<Dice> dice_item;   // power-up offers
    std::optional<Dice> dice_stage;  // stage areas
    // The run in progress, or the last finished one; nothing before the first run.
    std::unique_ptr<RunData> activeRunData;
    // The special weapon's gauge as the last main scene of this run left it: every load fills
    // the stock again, the gauge carries on. None at the start of a run.
    std::optional<float> carriedSPGauge;
    // --grant: the ids of the power-ups the sandbox's run starts with, taken in this order.
    std::vector<std::string> grantedPowerUps;
    // For authors and tests, every run of this program (--stage, --invulnerable): runs begin
    // at this stage index (0 to 5) with the starting loadout, and the ship takes no hits.
    // Such runs count for nothing (RunData::CountsForRecords).
    int32_t startStage = 0;
    bool invulnerable = false;

    // Stage practice, chosen on the title's practice panel (or --mode Practice): the next run
    // plays this stage alone (an index, 0 to 5) in the chosen mode, from this loadout (ids,
    // taken in this order). It counts for nothing; its replay is kept among the others.
    struct Practice {
        int32_t stage = 0;
        std::vector<std::string> powerUps;
        // The loadout is the one the practice record holds for the stage, looked up as the run
        // is set up (the record is read with the save file).
        bool bestLoadout = false;
    };
    std::optional<Practice> practice;
    // The daily run, chosen on the mode panel (or --mode Daily): the next run is one in Normal
    // on the seed of this date ("YYYYMMDD"), ranked on the day's own board only.
    std::string daily;

    // The save record in use; each scene's SaveDataManager reloads it from the file.
    SaveData activeData;
    // Read and written with it: the stages reached, for practice (practice_record.h).
    PracticeRecord practiceRecord;
    // The rankings' replay names were read whole with the record: false once the save file or
    // the names beside it were kept aside, until the next load (no replay is let go then).
    bool replayNamesWhole = true;

    // ---- The keyboard's keys for play ----
    // The player's, from "Controls.json" at the program's start (ControlsFile), changed by the
    // key configuration page.
    KeyboardBindings keyboard = KeyboardBindings::Defaults();
    // What a replay was played with, in place of the player's while it plays back.
    std::optional<KeyboardBindings> replayKeyboard;
    // The keys play answers to now: the replay's while one plays, else the player's.
    const KeyboardBindings& Keyboard() const {
        return replaying && replayKeyboard ? *replayKeyboard : keyboard;
    }

    // The seed given on the command line (--seed): the title's custom seed field starts with
    // it, so the next run started from the title plays it too.
    std::optional<int32_t> seedFromCommandLine;

    // ---- The title's choices, read when a run is set up ----
    int32_t selectedPlayer = 0;
    GameMode selectedGameMode = GameMode::Normal;
    int32_t selectedPlayerCustomize = 0;  // 0 to 2; nothing reads it
    // The title has started once in this process (TitleManager's init): later starts skip the
    // touch screen.
    bool titleInit = false;
    // How the player drives the menus (InputStateManager::State: 0 keyboard, 1 mouse, 2 gamepad).
    int32_t inputState = 0;

    // ---- Presentation, for the program's whole run (never hashed, never saved) ----
    engine::Ref<BGMLoader> bgmLoader;  // the music holder kept across scene loads
    Quality quality = Quality::Medium;

    // ---- Watching replays from the title (engine/app/replay_viewer.h) ----
    // Where the title goes back to when a watch ends: its menu (TitleManager::Menu) and the
    // mode its ranking panel showed. Set by the title as it asks for a replay.
    struct WatchReturn {
        int32_t menu = 0;
        GameMode rankingMode = GameMode::Normal;
    };
    std::optional<WatchReturn> watchReturn;
    // What watching found out about replays in this program's life, by name in replays/
    // (the list and the rankings show it on their rows).
    enum class ReplayProblem { Missing, Damaged, Diverges };
    std::map<std::string, ReplayProblem> replayProblems;
    // The session as it was when a replay began to play, given back when it ends.
    void BeginWatching();
    void EndWatching();
    bool Watching() const { return suspended_ != nullptr; }
    // The language of the player watching (while a replay plays, activeData holds its own
    // settings, with the watcher's way of seeing and hearing play).
    Language WatcherLanguage() const;

    // ---- The service clients ----
    LocalGamesService gamesService;
    std::unique_ptr<ReviewClient> reviewClient;  // the desktop's, unless a test gives its own

    // False while nothing may be written to the save file, the rankings or the games service
    // (a replay plays, or another program holds the data folder).
    bool persistent = true;
    // True while a replay plays: the save record and the games service are the replay's own,
    // never read from the files.
    bool replaying = false;

    // The clock in 100-nanosecond ticks, cut to 32 bits, that a fresh seed is drawn from. A
    // replay pins it to the value its run drew from, so the run draws the same seed again.
    int32_t ClockSeed();
    std::optional<int32_t> pinnedClockSeed;
    // What the last ClockSeed() gave: what a replay of this run pins.
    std::optional<int32_t> lastClockSeed;

    // The speed, percent, a run set up now plays at: the practice speed setting for a custom
    // game and a stage practice, else 100.
    int32_t RunGameSpeed() const {
        return customizedGame || practice ? activeData.gameSettings.gameSpeed : 100;
    }

    // ---- Replays ----
    // The game's part of the replay of a run that is being set up now: its seed (and the
    // clock value a fresh seed was drawn from), custom flag, ship, mode and the settings that
    // change play.
    engine::Json ReplayHeader(std::optional<int32_t> clockSeed) const;
    // Makes the session what it was when that run was set up, replaying and not persistent. Throws
    // std::runtime_error for a header it cannot use.
    void StartReplay(const engine::Json& header);
    // The session's part of the state hash: the run's fields and dice, the run record, the
    // title's choices and the settings that change play (not statistics or rankings).
    void HashState(engine::StateHash& hash) const;

private:
    struct Suspended;
    std::unique_ptr<Suspended> suspended_;
};

}  // namespace game
