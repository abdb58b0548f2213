#pragma once
// The game as the program runs it: its content types, its command-line options, its part of
// the summary line and of the state hash, and how a replay's header begins its run. The
// session must outlive every use of the definition.
#include "engine/app/app.h"

namespace game {

class Session;

engine::AppDefinition GameDefinition(Session& session);

}  // namespace game
