// The "sound" content folder: recipe documents rendered into the library and named as assets.
#include "engine/audio/audio.h"
#include "engine/content/content.h"

namespace engine {

void registerAudioContent(ContentRegistry& registry, AudioLibrary& library, Assets& assets) {
    registry.component<AudioSource>();
    registry.section("sound", [&library, &assets](const Json& document, const std::string&) {
        for (const AudioClip* clip : library.addRecipes(document))
            // Not owned by the assets: the library keeps the clip.
            assets.add(typeid(AudioClip), clip->id(),
                       std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<AudioClip*>(clip)));
    });
}

}  // namespace engine
