// Music rendered off the main thread: one worker per track, started by prepare(), joined by the
// main thread once it has finished (or cancelled and joined when the track goes).
#include <mutex>
#include <thread>

#include "engine/audio/audio.h"

namespace engine {

struct MusicTrack::State {
    MusicRecipe recipe;
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};  // `clip` is filled; set by the worker last
    std::unique_ptr<AudioClip> clip;

    void render() {
        std::vector<float> samples = renderMusic(recipe, &cancel);
        // A cancelled render is thrown away; release() or the destructor is waiting for it.
        if (cancel.load()) return;
        clip = std::make_unique<AudioClip>(AudioClip::fromStereo(recipe.id, samples));
        done.store(true, std::memory_order_release);
    }

    void stop() {
        cancel.store(true);
        if (worker.joinable()) worker.join();
        cancel.store(false);
    }
};

MusicTrack::MusicTrack(MusicRecipe recipe) : state_(std::make_unique<State>()) {
    state_->recipe = std::move(recipe);
}

MusicTrack::~MusicTrack() {
    state_->stop();
}

const std::string& MusicTrack::id() const {
    return state_->recipe.id;
}

float MusicTrack::seconds() const {
    return float(state_->recipe.seconds());
}

void MusicTrack::prepare() const {
    State& s = *state_;
    if (s.done.load(std::memory_order_acquire) || s.worker.joinable()) return;
    try {
        s.worker = std::thread([&s] {
            try {
                s.render();
            } catch (...) {
                // Out of memory: the track stays silent rather than taking the program down.
                s.clip = std::make_unique<AudioClip>();
                s.done.store(true, std::memory_order_release);
            }
        });
    } catch (const std::system_error&) {
        wait();  // no thread to be had: render here
    }
}

const AudioClip* MusicTrack::clip() const {
    State& s = *state_;
    if (!s.done.load(std::memory_order_acquire)) return nullptr;
    if (s.worker.joinable()) s.worker.join();  // finished: the join does not wait
    return s.clip.get();
}

const AudioClip& MusicTrack::wait() const {
    State& s = *state_;
    if (s.worker.joinable()) s.worker.join();
    if (!s.done.load(std::memory_order_acquire)) s.render();
    return *s.clip;
}

void MusicTrack::release() const {
    State& s = *state_;
    s.stop();
    s.clip.reset();
    s.done.store(false);
}

}  // namespace engine
