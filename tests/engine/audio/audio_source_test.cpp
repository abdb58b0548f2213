// The AudioSource component in a world: clips named by id in content, played through the world's device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/content/content.h"

namespace engine {
namespace {

const std::map<std::string, std::string> kFiles = {
    {"sound/effects.json", R"({"sounds": {"hum": {"wave": "square", "frequency": 441, "duration": 1,
        "volume": 0.5, "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}}})"},
    {"scenes/Main.json", R"({"entities": [{"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "hum", "loop": true, "playOnStart": true, "volume": 1}]}]})"},
};

// Members are destroyed in reverse order, so content goes before the world, registry and assets it
// was built with.
struct Loaded {
    AudioLibrary library;
    Assets assets;
    ContentRegistry registry;
    World world;
    std::unique_ptr<Content> content;

    // Throws ContentError when a sound recipe is bad, before any scene is built. The audio types
    // are registered first, so that they are known when the documents are read.
    explicit Loaded(std::map<std::string, std::string> files) {
        registerAudioContent(registry, library, assets);
        content = std::make_unique<Content>(world, registry, assets);
        content->loadDocuments(files);
        // The builder captures this, so the world must not load a scene once this object is gone.
        world.setSceneBuilder([this](World&, const std::string& name) { content->buildScene(name); });
    }

    // Searches the root entities only; null when none has the name or it has no AudioSource.
    AudioSource* speaker() {
        for (Entity* e : world.roots())
            if (e->name() == "Speaker") return e->getComponent<AudioSource>();
        return nullptr;
    }
};

TEST(AudioSourceComponent, ContentNamesClipsByIdAndUnknownIdsFail) {
    Loaded loaded(kFiles);
    loaded.world.loadSceneNow("Main");
    const AudioSource* speaker = loaded.speaker();
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(speaker->clip, nullptr);
    // The same pointer, not just an equal clip: the source refers to the library's own object.
    EXPECT_EQ(speaker->clip, loaded.library.find("hum"));
    EXPECT_TRUE(speaker->loop);

    auto files = kFiles;
    files["scenes/Main.json"] = R"({"entities": [{"components": [{"type": "AudioSource", "clip": "hm"}]}]})";
    try {
        Loaded bad(files);
        bad.world.loadSceneNow("Main");
        ADD_FAILURE() << "an unknown sound id loaded";
    } catch (const ContentError& e) {
        // "hum" does not contain "hm", so only the misspelt id can satisfy this.
        EXPECT_NE(std::string(e.what()).find("hm"), std::string::npos) << e.what();
    }

    files = kFiles;
    files["sound/effects.json"] = R"({"sounds": {"hum": {"duration": -1}}})";
    try {
        // No scene is loaded here, so the error has to come from reading the documents.
        Loaded bad(files);
        ADD_FAILURE() << "a bad recipe loaded";
    } catch (const ContentError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("sound/effects.json"), std::string::npos) << message;
        EXPECT_NE(message.find("sound 'hum': duration"), std::string::npos) << message;
    }
}

TEST(AudioSourceComponent, PlaysOnStartFollowsVolumeEachFrameAndPauses) {
    // The final 0 keeps a driver that the environment already names. It is set before the device
    // opens, as SDL chooses its driver then.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Declared before the world, so it outlives the source that plays through it.
    AudioDevice device({.bufferFrames = 512});
    ASSERT_TRUE(device.isOpen());
    Loaded loaded(kFiles);
    loaded.world.setService(&device);
    loaded.world.loadSceneNow("Main");
    AudioSource* speaker = loaded.speaker();
    ASSERT_NE(speaker, nullptr);
    // Waits for 1024 more frames, two buffers of 512, so that a buffer mixed before the latest
    // change is not the one measured. It gives up after 250 sleeps of 2 ms, about half a second,
    // and returns the last reading for the caller to judge.
    auto level = [&] {
        const std::uint64_t from = device.outputLevel().framesMixed;
        for (int i = 0; i < 250 && device.outputLevel().framesMixed < from + 1024; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return device.outputLevel().rms;
    };

    loaded.world.step(1 / 60.0f);
    EXPECT_TRUE(speaker->isPlaying());
    EXPECT_NEAR(level(), 0.5f, 0.01);
    // A plain field, so the step below carries it to the output: 0.5 from the recipe times 0.5
    // gives 0.25.
    speaker->volume = 0.5f;
    loaded.world.step(1 / 60.0f);
    EXPECT_NEAR(level(), 0.25f, 0.01);
    // Unlike a volume change, pausing, resuming and disabling take effect here without another
    // step of the world.
    speaker->Pause();
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_NEAR(level(), 0.0f, 1e-3);
    speaker->UnPause();
    EXPECT_TRUE(speaker->isPlaying());
    speaker->setEnabled(false);
    EXPECT_FALSE(speaker->isPlaying());
    EXPECT_NEAR(level(), 0.0f, 1e-3);
}

}  // namespace
}  // namespace engine
