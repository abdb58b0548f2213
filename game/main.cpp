#include "engine/app/app.h"
#include "game/core/run_summary.h"
#include "game/registry.h"
#include "game/sandbox/sandbox_summary.h"

int main(int argc, char** argv) {
    engine::AppDefinition game;
    game.name = "quorvane";
    game.firstScene = "Title";
    game.registerContent = game::registerContentTypes;
    game.summarize = [](engine::World& world, engine::Json& summary) {
        game::SummarizeRun(world, summary);
        game::SummarizeSandbox(world, summary);
    };
    return engine::runApplication(argc, argv, game);
}
