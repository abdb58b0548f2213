/*
 * Keeps one music source alive across scenes: the first loader registers itself in the session,
 * and a later one passes its music to that loader and destroys its own entity.
 */
#include "game/presentation/bgm_loader.h"

#include "game/core/session.h"

namespace game {

engine::AudioSource* BGMLoader::source() const {
    return entity().getComponent<engine::AudioSource>();
}

// Before anything in the scene starts, so a copy's source never plays, not even for a frame.
void BGMLoader::onCreated() {
    Session* session = world().service<Session>();
    if (!session) return;
    BGMLoader* kept = session->bgmLoader.get();
    if (kept && kept != this) {
        engine::AudioSource* own = source();
        // Read before the entity is destroyed; a null here silences the kept source.
        kept->SceneMusic(own ? own->music : nullptr);
        if (own) own->setEnabled(false);
        world().destroy(entity());
        return;
    }
    session->bgmLoader = engine::Ref<BGMLoader>(this);
    world().keepAcrossScenes(entity());
}

void BGMLoader::SceneMusic(const engine::MusicTrack* music) {
    engine::AudioSource* holder = source();
    if (!holder) return;
    if (!music) {
        holder->Stop();
        return;
    }
    // A track still being prepared counts as playing, or asking for it again would start it over.
    const bool already = holder->music == music && (holder->isPlaying() || holder->waitingForMusic());
    if (already) return;
    holder->clip = nullptr;
    holder->music = music;
    holder->loop = true;
    holder->Play();
}

}  // namespace game
