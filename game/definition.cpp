#include "game/definition.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/app/notices.h"
#include "engine/io/printable.h"
#include "game/bot_pilot.h"
#include "game/core/controls_file.h"
#include "game/core/daily_run.h"
#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/replay_library.h"
#include "game/core/replay_texts.h"
#include "game/core/save_data_manager.h"
#include "game/core/scene_names.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/persistence/practice_record.h"
#include "game/persistence/ranking_replays.h"
#include "game/registry.h"
#include "game/run_summary.h"
#include "game/sandbox/sandbox_summary.h"
#include "game/services/online_client.h"
#include "game/title/title_summary.h"

namespace game {

namespace {

// Stages as the player counts them: five, and the extra one.
constexpr int32_t kStageCount = 6;
// Unscaled seconds the notice of a replay that cannot be watched stays on screen.
constexpr float kWatchNoticeSeconds = 8;

// What the command line chose beyond the session's fields: the kind of run --mode asked for,
// and whether --stage was given (--stage 1 leaves the start stage as it is).
enum class RunKind { Ranked, Practice, Daily };
struct CommandLine {
    RunKind kind = RunKind::Ranked;
    bool stageGiven = false;
};

// --mode Practice --stage N and --mode Daily start those runs at once, in the main scene.
// Practice plays stage N in Normal (the extra stage in Hard), from the loadout the best run
// had when it entered it.
void StartRunOfItsKind(Session& session, const CommandLine& line, const engine::AppOptions& options) {
    const RunKind kind = line.kind;
    if (kind == RunKind::Ranked) return;
    const std::string mode = kind == RunKind::Practice ? "--mode Practice" : "--mode Daily";
    if (!options.replay.empty())
        throw engine::StartupError(mode + " cannot be given with --replay: a replay plays as it was recorded",
                                   2);
    if (!options.scene.empty() && options.scene != "Main")
        throw engine::StartupError(
            mode + " plays in the main scene: leave out --scene " + engine::quote(options.scene), 2);
    if (session.invulnerable) throw engine::StartupError(mode + " cannot be given with --invulnerable", 2);
    session.customizedGame = false;
    if (kind == RunKind::Daily) {
        if (line.stageGiven)
            throw engine::StartupError("--mode Daily plays from the first stage: leave out --stage", 2);
        session.selectedGameMode = GameMode::Normal;
        session.daily = TodaysDate();
        return;
    }
    if (!line.stageGiven)
        throw engine::StartupError("--mode Practice needs --stage N, the stage to practise", 2);
    // The stage is the practice's, not an author's start for every run.
    session.practice = Session::Practice{session.startStage, {}, true};
    session.startStage = 0;
    session.selectedGameMode = session.practice->stage == kStageCount - 1 ? GameMode::Hard : GameMode::Normal;
}

// --stage and --invulnerable make runs of the main scene; anywhere else, or over a replay
// (which brings its own), they are refused.
void CheckAuthorsOptions(const Session& session, const engine::AppOptions& options) {
    const bool stage = session.startStage != 0;
    if (!stage && !session.invulnerable) return;
    const std::string option = stage ? "--stage" : "--invulnerable";
    if (!options.replay.empty())
        throw engine::StartupError(
            option + " cannot be given with --replay: a replay plays as it was recorded", 2);
    if (options.scene != "Main")
        throw engine::StartupError(
            option + " plays in the main scene only: give --scene Main" +
                (options.scene.empty() ? std::string() : ", not " + engine::quote(options.scene)),
            2);
}

// A whole number from `lo` to `hi`, or the option's one-line complaint.
std::string ReadNumber(const std::string& option, const std::string& text, int32_t lo, int32_t hi,
                       int32_t& out) {
    // Parsing into 64 bits lets a number just past the 32-bit range, such as 2147483648, reach the
    // range test instead of being cut down.
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "12x" parses as 12 but stops one character early. Empty
    // text, a leading space or plus sign and a 64-bit overflow show up in ec. `out` is untouched
    // on these paths, so a refused option leaves the earlier value standing.
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return option + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not " + engine::quote(text);
    out = static_cast<int32_t>(value);
    return {};
}

// "a, b,c" -> {"a", "b", "c"}; empty pieces are left out.
std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    // The inclusive bound gives empty text or a trailing comma one last empty piece, dropped
    // below. For "a," the last pass has start 2, the next start is 3, and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string id = text.substr(start, end - start);
        id.erase(0, id.find_first_not_of(" \t"));
        // A piece of blanks alone is already empty here; find_last_not_of then returns npos, npos
        // + 1 wraps to 0, and nothing is erased.
        id.erase(id.find_last_not_of(" \t") + 1);
        if (!id.empty()) ids.push_back(std::move(id));
        start = end + 1;
    }
    return ids;
}

// What is wrong with a list of power-ups a run starts with, or nothing: every id must be in
// the catalogue (known once the content is loaded), and none may come more often than it has
// levels, which is all a run can hold.
std::string GrantsProblem(const engine::World& world, const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    const auto* assets = world.service<engine::Assets>();
    std::vector<const PowerUp*> catalogue = assets ? assets->all<PowerUp>() : std::vector<const PowerUp*>();
    std::map<std::string_view, int32_t> taken;
    for (const std::string& id : ids) {
        auto entry =
            std::find_if(catalogue.begin(), catalogue.end(), [&](const PowerUp* p) { return p->id == id; });
        if (entry == catalogue.end()) {
            std::string all;
            for (const PowerUp* p : catalogue) all += (all.empty() ? "" : ", ") + p->id;
            return "no power-up " + engine::quote(id) + " (there are: " + all + ")";
        }
        if (++taken[(*entry)->id] > (*entry)->maxLevel)
            return engine::quote(id) + " more often than its " + std::to_string((*entry)->maxLevel) +
                   " levels";
    }
    return {};
}

// A watch that did not end well: the problem on the replay's rows for the rest of the
// program's life, and a notice in the watcher's language. One that played through clears it.
void TellWatchResult(engine::World& world, Session& session, const engine::WatchResult& result) {
    std::string name = result.file.substr(result.file.rfind('/') + 1);
    const ReplayTexts& texts = ReplayTexts::Of(world);
    const Language language = session.WatcherLanguage();
    const TwoLanguageText* notice = nullptr;
    switch (result.outcome) {
        case engine::WatchOutcome::Missing:
            session.replayProblems[name] = Session::ReplayProblem::Missing;
            notice = &texts.missingNotice;
            break;
        case engine::WatchOutcome::Damaged:
            session.replayProblems[name] = Session::ReplayProblem::Damaged;
            notice = &texts.damagedNotice;
            break;
        case engine::WatchOutcome::Diverged:
            session.replayProblems[name] = Session::ReplayProblem::Diverges;
            notice = &texts.divergesNotice;
            break;
        case engine::WatchOutcome::Ended:
            session.replayProblems.erase(name);
            break;
        case engine::WatchOutcome::Stopped:
        case engine::WatchOutcome::Watching:
            break;
    }
    // The title stays as it is when nothing played.
    if (!result.played) session.watchReturn.reset();
    if (!notice) return;
    if (auto* notices = world.service<engine::Notices>())
        notices->show("replay.watch",
                      Filled(Filled(notice->In(language), "name", engine::printable(name)), "time",
                             ReplayClock(result.seconds)),
                      kWatchNoticeSeconds);
}

void CheckGrants(const engine::World& world, const Session& session) {
    if (std::string problem = GrantsProblem(world, session.grantedPowerUps); !problem.empty())
        throw engine::StartupError("--grant: " + problem, 2);
}

std::vector<engine::GameOption> Options(Session& session, const std::shared_ptr<bool>& bot,
                                        const std::shared_ptr<CommandLine>& line) {
    return {
        {"--seed", "N",
         "0 to 2147483647: the seed of the run of --scene Main, and the custom game's seed field "
         "(Start always draws a fresh seed)",
         [&session](const std::string& v) {
             std::string error = ReadNumber("--seed", v, 0, 2147483647, session.seed);
             if (error.empty()) session.seedFromCommandLine = session.seed;
             return error;
         },
         "a seed"},
        {"--ship", "N", "the ship chosen on the title (0 Type-A to 6 Unknown)",
         [&session](const std::string& v) { return ReadNumber("--ship", v, 0, 6, session.selectedPlayer); },
         "a ship number"},
        {"--grant", "IDS",
         "the sandbox's run starts with these power-ups, taken in order (ids from the catalogue, "
         "comma-separated)",
         [&session](const std::string& v) -> std::string {
             session.grantedPowerUps = SplitIds(v);
             if (session.grantedPowerUps.empty())
                 return "--grant needs power-up ids, such as wide_shot,satellite";
             return {};
         },
         "power-up ids"},
        {"--mode", "NAME",
         "the mode chosen on the title: Normal, Hard or Endless; Practice (with --stage N) and Daily "
         "start a stage practice or today's daily run at once",
         [&session, line](const std::string& v) -> std::string {
             const std::pair<const char*, RunKind> kinds[] = {{"Practice", RunKind::Practice},
                                                              {"Daily", RunKind::Daily}};
             for (const auto& [name, kind] : kinds)
                 if (v == name) {
                     line->kind = kind;
                     return {};
                 }
             const auto& names = engine::EnumNames<GameMode>::names;
             for (size_t i = 0; i < std::size(names); ++i)
                 if (names[i] == v) {
                     session.selectedGameMode = static_cast<GameMode>(i);
                     line->kind = RunKind::Ranked;
                     return {};
                 }
             return "--mode needs Normal, Hard, Endless, Practice or Daily, not " + engine::quote(v);
         },
         "a mode name"},
        {"--stage", "N",
         "runs start at stage N (1 to 6) with the starting loadout, for authors: they count for "
         "nothing (main scene only)",
         [&session, line](const std::string& v) -> std::string {
             int32_t stage = 0;
             std::string error = ReadNumber("--stage", v, 1, kStageCount, stage);
             if (error.empty()) {
                 session.startStage = stage - 1;
                 line->stageGiven = true;
             }
             return error;
         },
         "a stage number"},
        {"--invulnerable", "",
         "the ship takes no hits, for authors: the run counts for nothing (main scene only)",
         [&session](const std::string&) {
             session.invulnerable = true;
             return std::string();
         }},
        {"--bot", "", "a simple pilot flies the ship: it starts the stage, holds fire and dodges",
         [bot](const std::string&) {
             *bot = true;
             return std::string();
         }},
        {"--quality", "NAME",
         "the drawing resolution: VeryLow (a quarter), Low (half) or Medium (full, the default)",
         [&session](const std::string& v) -> std::string {
             const auto& names = engine::EnumNames<Quality>::names;
             for (size_t i = 0; i < std::size(names); ++i)
                 if (names[i] == v) {
                     session.quality = static_cast<Quality>(i);
                     return {};
                 }
             return "--quality needs VeryLow, Low or Medium, not " + engine::quote(v);
         }},
    };
}

}  // namespace

engine::AppDefinition GameDefinition(Session& session) {
    engine::AppDefinition game;
    game.name = "quorvane";
    game.firstScene = kTitleScene;
    game.scenes.assign(kLoadedScenes.begin(), kLoadedScenes.end());
    // Every file the game writes in the data folder (the engine adds its own).
    game.dataFiles = {std::string(SaveDataManager::kFileName),
                      std::string(LocalGamesService::kFileName),
                      std::string(SaveDataManager::kAsFoundPattern),
                      std::string(ControlsFile::kFileName),
                      std::string(ControlsFile::kAsFoundPattern),
                      std::string(kRankingReplaysFile),
                      std::string(kPracticeFile),
                      std::string(OnlineClient::kOutboxPattern)};
    game.registerContent = registerContentTypes;
    auto bot = std::make_shared<bool>(false);  // set by --bot, read once the world exists
    auto line = std::make_shared<CommandLine>();
    game.options = Options(session, bot, line);
    // A practice or a daily run from the command line starts in the main scene.
    game.startScene = [line](const engine::AppOptions&) {
        return line->kind == RunKind::Ranked ? std::string() : std::string(kMainScene);
    };
    game.extraInput = [bot](engine::World& world) -> std::unique_ptr<engine::InputBackend> {
        if (!*bot) return nullptr;
        return std::make_unique<BotPilot>(world);
    };
    // The online leaderboard's client lives as long as the program; a replay that plays back
    // keeps and sends nothing.
    auto online = std::make_shared<OnlineClient>();
    game.prepareWorld = [&session, line, online](engine::World& world, const engine::AppOptions& options) {
        StartRunOfItsKind(session, *line, options);
        CheckAuthorsOptions(session, options);
        world.setService(&session);
        world.setService(online.get());
        if (options.replay.empty()) online->SetFolder(world.service<engine::DataFolder>(), &world.log());
        SaveDataManager::CheckAtStart(world);
        // A replay brings the keys it was played with.
        if (options.replay.empty()) ControlsFile::Load(world);
        CheckGrants(world, session);
    };
    game.summarize = [](engine::World& world, engine::Json& summary) {
        SummarizeRun(world, summary);
        SummarizeSandbox(world, summary);
        SummarizeTitle(world, summary);
    };
    game.closedMidway = [](engine::World& world) {
        if (GameManager* controller = GameManager::FindGameManager(world)) controller->RunInterrupted();
    };
    game.hashState = [&session](const engine::World&, engine::StateHash& hash) { session.HashState(hash); };
    game.watchBegins = [&session](engine::World&) { session.BeginWatching(); };
    game.watchEnded = [&session](engine::World& world, const engine::WatchResult& result) {
        session.EndWatching();
        TellWatchResult(world, session, result);
    };
    game.watchTexts = [&session](const engine::World& world) {
        const ReplayTexts& t = ReplayTexts::Of(world);
        const Language language = session.WatcherLanguage();
        return engine::WatchTexts{t.pause.In(language), t.play.In(language), t.nextStage.In(language),
                                  t.back.In(language), t.end.In(language)};
    };
    game.startReplay = [&session](engine::World& world, const engine::Json& header) {
        session.StartReplay(header);
        // Refused before the run is built: a list no run can hold would cost the whole load-out
        // for every grant before the replay is found not to match.
        if (std::string problem = GrantsProblem(world, session.grantedPowerUps); !problem.empty())
            throw std::runtime_error("its grants: " + problem);
    };
    return game;
}

}  // namespace game
