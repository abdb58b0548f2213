// The replay reader: any bytes give a replay or a ReplayError, and a replay read writes back
// as a file that reads as the same frames; the header alone (for a list) reads the same way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::parseReplayInfo(text, "fuzz.qvr");
    } catch (const engine::ReplayError&) {
    }
    engine::Replay replay;
    try {
        replay = engine::parseReplay(text, "fuzz.qvr");
    } catch (const engine::ReplayError&) {
        return 0;
    }
    engine::Replay again = engine::parseReplay(engine::formatReplay(replay), "again.qvr");  // throws: a fault
    if (again.frames.size() != replay.frames.size() || again.hashes != replay.hashes ||
        again.finalHash != replay.finalHash || again.scene != replay.scene || again.marks != replay.marks)
        std::abort();
    return 0;
}
