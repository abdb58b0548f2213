// Cost of the input layer per frame, and of reading a long recording at start.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"

using namespace engine;

namespace {

// A busy frame: a finger dragging, a second finger, the stick moving, a button tapped, a key.
std::string busyRecording(int frames) {
    std::string text;
    for (int f = 0; f < frames; ++f) {
        float x = float(f % 500);
        for (const InputEvent& e :
             {InputEvent::touchMoved(0, {x, 300}), InputEvent::touchMoved(1, {x, 600}),
              InputEvent::gamepadStick({x / 500, -0.5f}), InputEvent::gamepadDown(GamepadButton::South),
              InputEvent::gamepadUp(GamepadButton::South), InputEvent::keyDown(Key::Space),
              InputEvent::keyUp(Key::Space)})
            text += formatInputEvent(f, e) + "\n";
    }
    return "0 pad_connect\n0 touch_began 0 0 300\n0 touch_began 1 0 600\n" + text;
}

void BM_FrameOfBusyInput(benchmark::State& bench) {
    const auto events = parseInputScript(busyRecording(3600), "bench");
    InputDevices devices;
    devices.addBackend(std::make_unique<ScriptedInput>(events));
    for (auto _ : bench) {
        if (devices.frame() >= 3600) {
            bench.PauseTiming();
            devices = InputDevices();
            devices.addBackend(std::make_unique<ScriptedInput>(events));
            bench.ResumeTiming();
        }
        devices.update();
        benchmark::DoNotOptimize(devices.state().pointerHeld(0));
    }
}
BENCHMARK(BM_FrameOfBusyInput);

// Ten minutes at 60 frames per second of the busy frame above.
void BM_ParseTenMinuteRecording(benchmark::State& bench) {
    const std::string text = busyRecording(36000);
    for (auto _ : bench) benchmark::DoNotOptimize(parseInputScript(text, "bench").size());
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseTenMinuteRecording)->Unit(benchmark::kMillisecond);

}  // namespace
