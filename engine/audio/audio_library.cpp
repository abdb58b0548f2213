// Sounds by id: effects rendered from their recipe documents, music tracks read from theirs.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"

namespace engine {

// Fills the library from a JSON document and hands back pointers to what was added. The top-level
// fields are all checked before any recipe is read; sounds are then rendered on the spot, while
// music is stored as a track. Both kinds go through claim, which keeps ids unique across the two
// maps. Entries sit behind unique_ptr, so the pointers given out stay valid as the maps grow.
AudioLibrary::Added AudioLibrary::addRecipes(const nlohmann::json& document) {
    if (!document.is_object()) throw std::runtime_error("expected an object with \"sounds\" or \"music\"");
    for (const auto& [key, value] : document.items()) {
        if (key != "sounds" && key != "music") throw std::runtime_error(key + ": unknown field");
        if (!value.is_object()) throw std::runtime_error(key + ": expected an object of recipes by id");
    }
    Added added;
    if (document.contains("sounds"))
        for (const auto& [id, recipe] : document["sounds"].items())
            added.sounds.push_back(&add(AudioClip::fromSound(readSoundRecipe(id, recipe))));
    if (document.contains("music"))
        for (const auto& [id, recipe] : document["music"].items())
            added.music.push_back(&add(readMusicRecipe(id, recipe)));
    return added;
}

// Looks in both maps, so a sound and a track cannot share an id either.
void AudioLibrary::claim(const std::string& id) const {
    if (clips_.count(id) || music_.count(id))
        throw std::runtime_error("sound '" + id + "': id already defined");
}

const AudioClip& AudioLibrary::add(AudioClip clip) {
    // Copied first, because the clip is moved from before the function ends.
    const std::string id = clip.id();
    claim(id);
    auto& slot = clips_[id];
    slot = std::make_unique<AudioClip>(std::move(clip));
    return *slot;
}

const MusicTrack& AudioLibrary::add(MusicRecipe recipe) {
    const std::string id = recipe.id;
    claim(id);
    auto& slot = music_[id];
    slot = std::make_unique<MusicTrack>(std::move(recipe));
    return *slot;
}

const AudioClip* AudioLibrary::find(std::string_view id) const {
    auto it = clips_.find(std::string(id));
    // An unknown id gives null rather than an exception.
    return it == clips_.end() ? nullptr : it->second.get();
}

const MusicTrack* AudioLibrary::findMusic(std::string_view id) const {
    auto it = music_.find(std::string(id));
    return it == music_.end() ? nullptr : it->second.get();
}

}  // namespace engine
