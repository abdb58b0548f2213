#include "engine/input/input.h"

namespace engine {

void InputDevices::addBackend(std::unique_ptr<InputBackend> backend) {
    backends_.push_back(std::move(backend));
}

void InputDevices::setRecorder(std::unique_ptr<InputRecorder> recorder) {
    recorder_ = std::move(recorder);
}

void InputDevices::update() {
    state_.beginFrame();
    events_.clear();
    for (auto& backend : backends_) backend->collect(frame_, events_);
    for (const InputEvent& e : events_) state_.apply(e);
    if (recorder_) recorder_->write(frame_, events_);
    ++frame_;
}

}  // namespace engine
