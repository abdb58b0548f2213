// Clips by id, rendered from recipe documents.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {

std::vector<const AudioClip*> AudioLibrary::addRecipes(const nlohmann::json& document) {
    if (!document.is_object()) throw std::runtime_error("expected an object with \"sounds\" or \"music\"");
    for (const auto& [key, value] : document.items()) {
        if (key != "sounds" && key != "music") throw std::runtime_error(key + ": unknown field");
        if (!value.is_object()) throw std::runtime_error(key + ": expected an object of recipes by id");
    }
    std::vector<const AudioClip*> added;
    if (document.contains("sounds"))
        for (const auto& [id, recipe] : document["sounds"].items())
            added.push_back(&add(AudioClip::fromSound(readSoundRecipe(id, recipe))));
    if (document.contains("music"))
        for (const auto& [id, recipe] : document["music"].items())
            added.push_back(&add(AudioClip::fromMusic(readMusicRecipe(id, recipe))));
    return added;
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
