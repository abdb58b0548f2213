// The input-script reader: any bytes give events or one FILE:LINE message, and every event
// read writes back as a line that reads as the same event.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptedEvent> events;
    try {
        events = engine::parseInputScript(text, "fuzz.txt");
    } catch (const engine::InputScriptError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();  // one line
        return 0;
    }
    for (const engine::ScriptedEvent& e : events) {
        std::optional<engine::ScriptedEvent> back =
            engine::parseInputScriptLine(engine::formatInputEvent(e.frame, e.event), "again", 1);
        if (!back || back->frame != e.frame || !(back->event == e.event)) std::abort();
    }
    return 0;
}
