#pragma once
// The program's one music holder: the first BGMLoader keeps its entity (and the AudioSource on
// it) alive across scene loads, and the session refers to it; a later copy, from a scene that
// holds one being loaded again, hands over that scene's music and removes its own entity.
// A scene's music is the `music` of the AudioSource beside its loader: with one (the title's
// loop) the holder plays it unless it already does, so reloading the title never restarts its
// music; with none (the main scene, whose AudioManager plays the stages' music) the holder falls
// silent. Scenery for the state hash: the loader's entity is a root of its own.
#include "engine/audio/audio.h"
#include "engine/scene/scene.h"

namespace game {

class BGMLoader : public engine::Component {
public:
    static constexpr const char* kTypeName = "BGMLoader";
    static void describe(engine::Fields<BGMLoader>&) {}

    // The music source the loader keeps, or none when its entity has no AudioSource.
    engine::AudioSource* source() const;
    // What a scene whose own loader removed itself asks: play `music` (none: silence).
    void SceneMusic(const engine::MusicTrack* music);

    void onCreated() override;
    HashRole hashRole() const override { return HashRole::Scenery; }
};

}  // namespace game
