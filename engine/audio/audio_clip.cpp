// Clips hold their samples in a Mix_Chunk in the mixer's own format (44.1 kHz, S16, stereo).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/audio/audio.h"

namespace engine {
namespace {

// Turns float samples into 16-bit stereo chunks for SDL_mixer and ties each chunk's life to one
// clip. Sound recipes are rendered to mono and music recipes to stereo; both then pass through
// makeChunk for memory and this function for conversion. Clamping before scaling keeps loud mixes
// from wrapping: 1.5 becomes 32767 and -1.0 becomes -32767. Moving a clip hands over the chunk, so
// exactly one clip frees it.
std::int16_t toS16(float v) {
    return std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// A chunk that Mix_FreeChunk frees whole: SDL_malloc'd struct and buffer, allocated = 1.
Mix_Chunk* makeChunk(std::size_t samples) {
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    // At least one sample is requested, so an empty clip still gets a buffer and a null here means
    // memory ran out.
    auto* buffer = static_cast<Uint8*>(SDL_malloc(std::max<std::size_t>(samples, 1) * sizeof(std::int16_t)));
    if (!chunk || !buffer) {
        SDL_free(chunk);
        SDL_free(buffer);
        throw std::bad_alloc();
    }
    chunk->allocated = 1;
    chunk->abuf = buffer;
    // Counted in bytes, not samples: 3 stereo frames are 6 samples, so 12.
    chunk->alen = Uint32(samples * sizeof(std::int16_t));
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

AudioClip AudioClip::fromStereo(std::string id, std::span<const float> interleaved) {
    AudioClip clip;
    clip.id_ = std::move(id);
    // Clearing the lowest bit drops half a frame at the end: 7 floats give 6 samples, or 3 frames.
    const std::size_t samples = interleaved.size() & ~std::size_t(1);
    clip.chunk_ = makeChunk(samples);
    auto* out = reinterpret_cast<std::int16_t*>(clip.chunk_->abuf);
    for (std::size_t i = 0; i < samples; ++i) out[i] = toS16(interleaved[i]);
    return clip;
}

AudioClip AudioClip::fromMono(std::string id, std::span<const float> mono) {
    AudioClip clip;
    clip.id_ = std::move(id);
    clip.chunk_ = makeChunk(mono.size() * 2);
    auto* out = reinterpret_cast<std::int16_t*>(clip.chunk_->abuf);
    for (std::size_t i = 0; i < mono.size(); ++i) out[2 * i] = out[2 * i + 1] = toS16(mono[i]);
    return clip;
}

AudioClip AudioClip::fromSound(const SoundRecipe& recipe) {
    return fromMono(recipe.id, renderSound(recipe));
}

AudioClip AudioClip::fromMusic(const MusicRecipe& recipe) {
    return fromStereo(recipe.id, renderMusic(recipe));
}

AudioClip::AudioClip(AudioClip&& other) noexcept
    : id_(std::move(other.id_)), chunk_(std::exchange(other.chunk_, nullptr)) {}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
    if (this != &other) {
        if (chunk_) Mix_FreeChunk(chunk_);
        id_ = std::move(other.id_);
        // Leaves the other clip without a chunk, so its destructor does not free this one.
        chunk_ = std::exchange(other.chunk_, nullptr);
    }
    return *this;
}

// Mix_FreeChunk halts the channels that still play the chunk, under the mixer's lock.
AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
}

std::size_t AudioClip::frames() const {
    return chunk_ ? chunk_->alen / (2 * sizeof(std::int16_t)) : 0;
}

float AudioClip::sample(std::size_t frame, int channel) const {
    // An empty or moved-from clip has 0 frames, so this test also keeps a null chunk_ from being
    // read.
    if (frame >= frames() || channel < 0 || channel > 1) return 0;
    return float(reinterpret_cast<const std::int16_t*>(chunk_->abuf)[frame * 2 + std::size_t(channel)]) /
           32767.0f;
}

}  // namespace engine
