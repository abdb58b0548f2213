// Clips by id, rendered from recipe files.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {
namespace {

const nlohmann::json& entries(const nlohmann::json& file, const char* key) {
    if (!file.is_object() || !file.contains(key) || !file[key].is_object())
        throw std::runtime_error(std::string("expected an object \"") + key + "\" of recipes by id");
    return file[key];
}

}  // namespace

void AudioLibrary::addSounds(const nlohmann::json& file) {
    for (const auto& [id, recipe] : entries(file, "sounds").items())
        add(AudioClip::fromSound(readSoundRecipe(id, recipe)));
}

void AudioLibrary::addMusic(const nlohmann::json& file) {
    for (const auto& [id, recipe] : entries(file, "music").items())
        add(AudioClip::fromMusic(readMusicRecipe(id, recipe)));
}

const AudioClip& AudioLibrary::add(AudioClip clip) {
    const std::string id = clip.id();
    auto [it, inserted] = clips_.try_emplace(id, nullptr);
    if (!inserted) throw std::runtime_error("sound '" + id + "': id already defined");
    it->second = std::make_unique<AudioClip>(std::move(clip));
    return *it->second;
}

const AudioClip* AudioLibrary::find(std::string_view id) const {
    auto it = clips_.find(std::string(id));
    return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace engine
