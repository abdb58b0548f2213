#include "game/core/session.h"
#include "game/definition.h"

int main(int argc, char** argv) {
    // What outlives scene loads lives here, for the program's whole life.
    game::Session session;
    return engine::runApplication(argc, argv, game::GameDefinition(session));
}
