#include "engine/app/app.h"
#include "game/registry.h"

int main(int argc, char** argv) {
    engine::AppDefinition game;
    game.name = "quorvane";
    game.firstScene = "Title";
    game.registerContent = game::registerContentTypes;
    return engine::runApplication(argc, argv, game);
}
