#include <fstream>
#include <sstream>

#include "engine/input/input.h"

namespace engine {

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

std::unique_ptr<ScriptedInput> ScriptedInput::fromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw InputScriptError(path, 0, "cannot read the input script");
    std::ostringstream text;
    text << file.rdbuf();
    return std::make_unique<ScriptedInput>(parseInputScript(text.str(), path));
}

void ScriptedInput::collect(int frame, std::vector<InputEvent>& events) {
    while (next_ < events_.size() && events_[next_].frame <= frame) events.push_back(events_[next_++].event);
}

}  // namespace engine
