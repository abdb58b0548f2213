/*
 * Wires the backends, an optional recorder and the shared InputState together and runs them once
 * per frame. Backends append to one event list, which is applied to the state and then recorded,
 * so both see the same events in the same order.
 */
#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace engine {

InputDevices::InputDevices(const InputDevicesDef& def) {
    if (def.window)
        addBackend(std::make_unique<SdlInput>(
            SdlInputDef{.devices = def.script.empty(), .mappingsFile = def.mappingsFile, .log = def.log}));
    if (!def.script.empty()) addBackend(ScriptedInput::fromFile(def.script));
    if (!def.recording.empty()) setRecorder(InputRecorder::toFile(def.recording));
}

void InputDevices::attach(World& world) {
    world.setService<InputState>(&state_);
}

void InputDevices::addBackend(std::unique_ptr<InputBackend> backend) {
    backends_.push_back(std::move(backend));
}

void InputDevices::setRecorder(std::unique_ptr<InputRecorder> recorder) {
    recorder_ = std::move(recorder);
}

void InputDevices::update() {
    // Must come before the apply() calls, since it clears the edges they set.
    state_.beginFrame();
    events_.clear();
    for (auto& backend : backends_) backend->collect(frame_, events_);
    for (const InputEvent& e : events_) state_.apply(e);
    if (recorder_) recorder_->write(frame_, events_);
    // Advanced last, so backends and recorder get the same frame number.
    ++frame_;
}

const InputState& input(const World& world) {
    static const InputState kNothing;  // constant: what absent devices read as
    const InputState* state = world.service<InputState>();
    return state ? *state : kNothing;
}

}  // namespace engine
