#include "engine/app/app.h"
#include "game/core/run_summary.h"
#include "game/registry.h"

int main(int argc, char** argv) {
    engine::AppDefinition game;
    game.name = "quorvane";
    game.firstScene = "Title";
    game.registerContent = game::registerContentTypes;
    game.summarize = game::SummarizeRun;
    return engine::runApplication(argc, argv, game);
}
