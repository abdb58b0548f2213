/*
 * Plays back a parsed script by handing out, on each collect call, the events whose frame has
 * come.
 */
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/printable.h"

namespace engine {

ScriptedInput::ScriptedInput(std::vector<ScriptedEvent> events) : events_(std::move(events)) {}

std::unique_ptr<ScriptedInput> ScriptedInput::fromFile(const std::string& path) {
    std::string error;
    const std::string source = printable(path);  // as messages show it
    std::optional<std::string> text = readUserFile(path, kMaxInputScriptBytes, &error);
    if (!text) throw InputScriptError(source, 0, "cannot read the input script: " + error);
    return std::make_unique<ScriptedInput>(parseInputScript(*text, source));
}

// next_ only moves forward, so events_ must be sorted by frame; events of skipped frames come out
// late rather than never.
void ScriptedInput::collect(int frame, std::vector<InputEvent>& events) {
    while (next_ < events_.size() && events_[next_].frame <= frame) events.push_back(events_[next_++].event);
}

}  // namespace engine
