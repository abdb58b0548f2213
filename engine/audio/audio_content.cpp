// The "sound" content folder: recipe documents read into the library and named as assets.
#include "engine/audio/audio.h"
#include "engine/content/content.h"

namespace engine {

void registerAudioContent(ContentRegistry& registry, AudioLibrary& library, Assets& assets) {
    registry.component<AudioSource>();
    registry.section("sound", [&library, &assets](const Json& document, const std::string&) {
        // Not owned by the assets: the library keeps the clips and tracks.
        const AudioLibrary::Added added = library.addRecipes(document);
        for (const AudioClip* clip : added.sounds)
            assets.add(typeid(AudioClip), clip->id(),
                       std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<AudioClip*>(clip)));
        for (const MusicTrack* track : added.music)
            assets.add(typeid(MusicTrack), track->id(),
                       std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<MusicTrack*>(track)));
    });
}

}  // namespace engine
