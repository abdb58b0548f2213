#include "game/definition.h"

#include <charconv>
#include <memory>

#include "game/core/run_summary.h"
#include "game/core/session.h"
#include "game/player/bot_pilot.h"
#include "game/registry.h"
#include "game/sandbox/sandbox_summary.h"
#include "game/title/title_summary.h"

namespace game {

namespace {

// A whole number from `lo` to `hi`, or the option's one-line complaint.
std::string ReadNumber(const std::string& option, const std::string& text, int32_t lo, int32_t hi,
                       int32_t& out) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return option + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not \"" + text + "\"";
    out = static_cast<int32_t>(value);
    return {};
}

std::vector<engine::GameOption> Options(Session& session, const std::shared_ptr<bool>& bot) {
    return {
        {"--seed", "N", "the seed of the next run (0 to 2147483647), as the custom game's seed field sets it",
         [&session](const std::string& v) {
             std::string error = ReadNumber("--seed", v, 0, 2147483647, session.seed);
             if (error.empty()) session.seedFromCommandLine = session.seed;
             return error;
         }},
        {"--ship", "N", "the ship chosen on the title (0 Type-A to 6 Unknown)",
         [&session](const std::string& v) { return ReadNumber("--ship", v, 0, 6, session.selectedPlayer); }},
        {"--mode", "NAME", "the mode chosen on the title: Normal, Hard or Endless",
         [&session](const std::string& v) -> std::string {
             const auto& names = engine::EnumNames<GameMode>::names;
             for (size_t i = 0; i < std::size(names); ++i)
                 if (names[i] == v) {
                     session.selectedGameMode = static_cast<GameMode>(i);
                     return {};
                 }
             return "--mode needs Normal, Hard or Endless, not \"" + v + "\"";
         }},
        {"--bot", "", "a simple pilot flies the ship: it starts the stage, holds fire and dodges",
         [bot](const std::string&) {
             *bot = true;
             return std::string();
         }},
    };
}

}  // namespace

engine::AppDefinition GameDefinition(Session& session) {
    engine::AppDefinition game;
    game.name = "quorvane";
    game.firstScene = "Title";
    game.registerContent = registerContentTypes;
    auto bot = std::make_shared<bool>(false);  // set by --bot, read once the world exists
    game.options = Options(session, bot);
    game.extraInput = [bot](engine::World& world) -> std::unique_ptr<engine::InputBackend> {
        if (!*bot) return nullptr;
        return std::make_unique<BotPilot>(world);
    };
    game.prepareWorld = [&session](engine::World& world, const engine::AppOptions&) {
        world.setService(&session);
    };
    game.summarize = [](engine::World& world, engine::Json& summary) {
        SummarizeRun(world, summary);
        SummarizeSandbox(world, summary);
        SummarizeTitle(world, summary);
    };
    game.hashState = [&session](const engine::World&, engine::StateHash& hash) { session.HashState(hash); };
    game.startReplay = [&session](engine::World&, const engine::Json& header) {
        session.StartReplay(header);
    };
    return game;
}

}  // namespace game
