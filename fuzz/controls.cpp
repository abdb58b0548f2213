// The keyboard keys' file reader: any bytes give keys or a reason, every refusal is told, and
// the keys read back from what is written are the same keys, with nothing refused (keys that
// load must survive the next change on the keyboard page).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/persistence/keyboard_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::ControlsReading reading = game::ReadControlsFile(text);
    if (!reading.bindings) {
        if (reading.error.empty()) std::abort();  // refused without a reason
        return 0;
    }
    for (const std::string& refusal : reading.refused)
        if (refusal.empty()) std::abort();
    game::ControlsReading again = game::ReadControlsFile(game::ControlsToJson(*reading.bindings));
    if (!again.bindings || !(*again.bindings == *reading.bindings) || !again.refused.empty()) std::abort();
    return 0;
}
