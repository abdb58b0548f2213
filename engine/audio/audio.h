#pragma once
// Sound: clips, sources that play them, music, and a library of clips by id, on SDL2_mixer.
//
// Format: every clip and the mixer run at kSampleRate (44.1 kHz), 16-bit signed, stereo. The mixer
// asks SDL for exactly that format and lets SDL convert its output for the hardware, so a clip is
// made in the mixer's format once, when it is rendered, and never converted again.
//
// A machine without a sound device gets a silent AudioDevice (one line on the log, nothing fails);
// headless runs and tests use SDL's dummy driver (SDL_AUDIODRIVER=dummy) through the same code,
// except that music nobody hears is not synthesised. SDL's disk driver (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=path) writes what is played to a file, in real time.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene.h"

struct Mix_Chunk;

namespace engine {

class Assets;
class ContentRegistry;

// PCM ready for the mixer. Move-only; destroying a clip stops every channel that plays it.
class AudioClip {
public:
    AudioClip() = default;
    // Interleaved stereo samples in -1..1 at kSampleRate; louder samples are clipped.
    static AudioClip fromStereo(std::string id, std::span<const float> interleaved);
    static AudioClip fromMono(std::string id, std::span<const float> mono);
    static AudioClip fromSound(const SoundRecipe& recipe);
    static AudioClip fromMusic(const MusicRecipe& recipe);

    AudioClip(AudioClip&& other) noexcept;
    AudioClip& operator=(AudioClip&& other) noexcept;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& id() const { return id_; }
    bool empty() const { return frames() == 0; }
    std::size_t frames() const;
    float seconds() const { return float(frames()) / kSampleRate; }
    // Sample `frame` of channel 0 (left) or 1 (right), in -1..1.
    float sample(std::size_t frame, int channel) const;

private:
    friend class SoundSource;
    std::string id_;
    Mix_Chunk* chunk_ = nullptr;  // owns its buffer; freed through the mixer
};

// A piece of music read from its recipe at load and synthesised only when asked: prepare()
// starts a worker thread and clip() hands the clip over once it is done, so no start waits for
// music (a minute of it takes tens of milliseconds to render). const throughout: content
// refers to tracks as `const MusicTrack*`, and the rendered clip is a cache of the recipe.
// Destroying the track (with its library) cancels and joins a worker that still runs.
class MusicTrack {
public:
    explicit MusicTrack(MusicRecipe recipe);
    ~MusicTrack();
    MusicTrack(const MusicTrack&) = delete;
    MusicTrack& operator=(const MusicTrack&) = delete;

    const std::string& id() const;
    // One loop of the piece, from its recipe: known before it is rendered.
    float seconds() const;

    // Starts rendering on a worker thread unless it is rendered or rendering; cheap then.
    void prepare() const;
    // The rendered clip, or nullptr while it is not ready; never waits. Call from the thread
    // that owns the library (the main thread).
    const AudioClip* clip() const;
    // The rendered clip, rendering it on this thread (or waiting for the worker) if need be.
    const AudioClip& wait() const;
    // Frees the rendered clip (a worker still rendering is cancelled); the next prepare()
    // renders it again. Nothing may be playing the clip.
    void release() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Level of what the mixer sent to the device, after every source.
struct OutputLevel {
    float rms = 0;                  // of the most recent mixed buffer, 0..1 of full scale
    std::uint64_t framesMixed = 0;  // frames mixed since the device opened
};

struct AudioDeviceDef {
    int bufferFrames = 1024;  // per mixer callback: 23 ms at 44.1 kHz
    int channels = 16;        // mixer channels to start with; sources add more as they need them
    // SDL's audio driver ("dummy" for headless runs); empty lets SDL choose. SDL_AUDIODRIVER in the
    // environment wins over both.
    std::string driver;
    // One line per problem (no device, a failed call); a warning on standard error when empty
    // (the program hands its log here).
    std::function<void(const std::string&)> log;
};

// SDL audio and the mixer, open for the object's lifetime. One open device per process (the mixer is
// the library's own global); a second one while the first is open stays silent.
class AudioDevice {
public:
    explicit AudioDevice(AudioDeviceDef def = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False for a silent device: sources accept every call and play nothing.
    bool isOpen() const { return open_; }
    // Open on a driver someone hears: not SDL's dummy driver, which mixes for nobody (headless
    // runs). Music is synthesised only for an audible device.
    bool audible() const { return open_ && !dummy_; }
    OutputLevel outputLevel() const;
    // Called on the audio thread with each mixed buffer (interleaved stereo); keep it short.
    // An empty function removes the observer.
    void setOutputObserver(std::function<void(std::span<const std::int16_t>)> observer);
    // Holds every channel that plays where it stands (a replay its viewer paused), and lets
    // them go on; a channel that was paused before the hold stays paused.
    void setHeld(bool held);

private:
    friend class SoundSource;
    struct Meter;
    int acquireChannels(int count);  // first of `count` consecutive mixer channels, -1 if silent
    void releaseChannels(int first, int count);
    void log(const std::string& line) const;

    AudioDeviceDef def_;
    bool open_ = false;
    bool dummy_ = false;
    bool ownsSdlAudio_ = false;
    std::vector<bool> channelTaken_;
    std::vector<int> heldChannels_;  // paused by setHeld(true), to resume
    std::unique_ptr<Meter> meter_;
};

struct SoundSourceDef {
    float volume = 1;       // 0..1, scales everything the source plays
    int oneShotVoices = 8;  // one-shots that can overlap; the oldest is cut when all are busy
};

// A source plays one main clip (play, stop, pause, resume, looping or not) and overlapping one-shots,
// each on mixer channels of its own, so no other source can cut them off. Must not outlive its device.
class SoundSource {
public:
    explicit SoundSource(AudioDevice& device, SoundSourceDef def = {});
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    // The main clip from its start, replacing what the main voice played.
    void play(const AudioClip& clip, bool loop = false);
    // Stops the main clip and every one-shot.
    void stop();
    // Pauses / continues the main clip and every one-shot where they stood.
    void pause();
    void resume();
    // The main clip is playing and not paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }

    // Plays `clip` once over whatever the source plays, at volumeScale times the source's volume,
    // placed by `pan` from -1 (left only) through 0 (both sides at full) to 1 (right only).
    // On a paused source the one-shot waits for resume().
    void playOneShot(const AudioClip& clip, float volumeScale = 1, float pan = 0);

    // 0..1; applies at once to what is playing, one-shots included.
    void setVolume(float volume);
    float volume() const { return volume_; }

private:
    void applyVolume(int voice);

    AudioDevice& device_;
    int firstChannel_ = -1;  // the main voice; one-shot voices follow it
    int voices_ = 0;
    float volume_ = 1;
    bool paused_ = false;
    std::vector<float> scale_;            // per voice: the one-shot's volume scale (1 for the main voice)
    std::vector<std::uint64_t> started_;  // per voice: order of starting, to cut the oldest one-shot
    std::uint64_t starts_ = 0;
};

// Music: a source without one-shots whose clips loop. The game fades music by setting the volume
// each frame.
class MusicPlayer {
public:
    explicit MusicPlayer(AudioDevice& device, float volume = 1) : source_(device, {volume, 0}) {}
    // From the clip's start, looping.
    void play(const AudioClip& clip) { source_.play(clip, true); }
    void stop() { source_.stop(); }
    void pause() { source_.pause(); }
    void resume() { source_.resume(); }
    bool isPlaying() const { return source_.isPlaying(); }
    bool isPaused() const { return source_.isPaused(); }
    void setVolume(float volume) { source_.setVolume(volume); }
    float volume() const { return source_.volume(); }

private:
    SoundSource source_;
};

// Every sound of the game by id: effects rendered from their recipes at load, music read at load
// and rendered when first needed (MusicTrack). Content refers to both by id.
class AudioLibrary {
public:
    struct Added {
        std::vector<const AudioClip*> sounds;
        std::vector<const MusicTrack*> music;
    };
    // Reads a recipe document: {"sounds": {id: recipe, ...}, "music": {id: recipe, ...}}, either
    // part optional. Throws std::runtime_error naming the recipe and field, or a duplicate id
    // (ids are unique across effects and music).
    Added addRecipes(const nlohmann::json& document);
    const AudioClip& add(AudioClip clip);
    const MusicTrack& add(MusicRecipe recipe);

    // nullptr for an unknown id.
    const AudioClip* find(std::string_view id) const;
    const MusicTrack* findMusic(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) || findMusic(id); }
    std::size_t size() const { return clips_.size() + music_.size(); }

private:
    void claim(const std::string& id) const;  // throws for an id already defined
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unordered_map<std::string, std::unique_ptr<MusicTrack>> music_;
};

// Content's "sound" folder: every recipe document there becomes clips and music tracks in `library`,
// which fields of type `const AudioClip*` and `const MusicTrack*` name by id; and the AudioSource
// component. The library must outlive `assets`.
void registerAudioContent(ContentRegistry& registry, AudioLibrary& library, Assets& assets);

// A sound source on an entity. It plays through the world's AudioDevice service (none: silence).
// The device must outlive the world's entities. Disabling the component stops what it plays.
// With `music` set, Play() asks for the track and starts it in the first late update in which it
// is rendered, paused if Pause() came meanwhile; on a device nobody hears it plays nothing.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";

    const AudioClip* clip = nullptr;    // the main clip, by sound id in content
    const MusicTrack* music = nullptr;  // by music id; when set it plays instead of `clip`
    float volume = 1;                   // 0..1; read again every frame, so fades just set it
    bool loop = false;
    bool playOnStart = false;
    int oneShotVoices = 8;  // overlapping one-shots; the oldest is cut when all are busy

    static void describe(Fields<AudioSource>& f);

    // `clip` from its start.
    void Play();
    // Stops the main clip and the one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // `clip` once over what the source plays, at volumeScale times `volume`, panned by `pan`
    // (-1 left .. 1 right, SoundSource::playOneShot); nothing for no clip.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1, float pan = 0);
    // The main clip is playing and not paused.
    bool isPlaying() const { return source_ && source_->isPlaying(); }
    // Play() was asked for `music`, which is still being rendered.
    bool waitingForMusic() const { return waiting_ != nullptr; }
    // Pause() came last: no UnPause(), Play() or Stop() since.
    bool isPaused() const { return paused_; }

    void onStarted() override;
    void onLateUpdate() override;
    void onDisabled() override;

private:
    SoundSource* source();
    void startMain(const AudioClip& main);
    std::unique_ptr<SoundSource> source_;
    const MusicTrack* waiting_ = nullptr;  // asked for and not rendered yet
    bool paused_ = false;
};

}  // namespace engine
