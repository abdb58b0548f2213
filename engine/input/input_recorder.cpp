#include <fstream>
#include <ostream>

#include "engine/input/input.h"

namespace engine {

InputRecorder::InputRecorder(std::ostream& out) : out_(&out) {}

std::unique_ptr<InputRecorder> InputRecorder::toFile(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file) throw std::runtime_error("cannot write the input recording " + path);
    auto recorder = std::make_unique<InputRecorder>(*file);
    *file << "# Quorvane input recording: FRAME VERB ARGS...\n";
    recorder->owned_ = std::move(file);
    return recorder;
}

InputRecorder::~InputRecorder() = default;

void InputRecorder::write(int frame, std::span<const InputEvent> events) {
    if (events.empty()) return;
    for (const InputEvent& e : events) *out_ << formatInputEvent(frame, e) << '\n';
    // Flushed every frame so a crash or a killed window still leaves the replay up to that frame.
    out_->flush();
}

}  // namespace engine
