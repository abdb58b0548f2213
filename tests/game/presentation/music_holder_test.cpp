// One music holder for the program's run: the first scene's BGMLoader keeps its entity across
// scene loads, later copies hand over their scene's music and go; the title's loop survives a
// reload of the title, the main scene silences it and its audio manager plays on the holder.
#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/ui/ui.h"
#include "game/presentation/bgm_loader.h"
#include "game/presentation/debug_log_panel.h"
#include "tests/game/presentation/audio_world.h"

namespace {

class MusicHolder : public AudioWorld {
protected:
    void SetUp() override {
        AudioWorld::SetUp();
        world.destroy(*world.roots()[0]);  // the fixture's own audio manager is not needed
        world.endFrame();
        title = &library.add(
            engine::readMusicRecipe("title", {{"instruments", {{"i", {{"wave", "square"}}}}},
                                              {"channels", {{{"name", "c"}, {"instrument", "i"}}}},
                                              {"patterns", {{"A", {{"c", "A4 - - - C5 - - -"}}}}},
                                              {"order", {"A"}}}));
        world.setSceneBuilder([this](engine::World& w, const std::string& name) {
            // Built whole before it is created, as a scene's entities are.
            engine::Entity& bgm = w.createEntity("BGM");
            bgm.setActive(false);
            bgm.addComponent<game::BGMLoader>();
            auto& source = bgm.addComponent<engine::AudioSource>();
            source.loop = true;
            if (name == "Title") {
                source.music = title;
                source.playOnStart = true;
            }
            bgm.setActive(true);
            if (name != "Title") {
                engine::Entity& audio = w.createEntity("Audio");
                mainManager = &audio.addComponent<game::AudioManager>();
            }
        });
    }
    void TearDown() override {}

    engine::AudioSource* holder() {
        game::BGMLoader* loader = session.bgmLoader.get();
        return loader ? loader->source() : nullptr;
    }
    int loaders() {
        int n = 0;
        for (engine::Entity* e : world.roots()) n += e->getComponent<game::BGMLoader>() != nullptr;
        return n;
    }
    void playing() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!holder()->isPlaying() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frames(1);
        }
    }

    engine::AudioLibrary library;
    const engine::MusicTrack* title = nullptr;
    game::AudioManager* mainManager = nullptr;
};

TEST_F(MusicHolder, TheTitleLoopOutlivesAReloadAndTheMainSceneSilencesIt) {
    world.loadSceneNow("Title");
    frames(1);
    engine::AudioSource* kept = holder();
    ASSERT_NE(kept, nullptr);
    playing();
    EXPECT_TRUE(kept->isPlaying());

    world.loadScene("Title");
    frames(2);
    EXPECT_EQ(holder(), kept);  // the same holder, and the loop never stopped
    EXPECT_EQ(loaders(), 1);
    EXPECT_TRUE(kept->isPlaying());

    world.loadScene("Main");
    frames(2);
    EXPECT_EQ(holder(), kept);
    EXPECT_EQ(loaders(), 1);
    EXPECT_FALSE(kept->isPlaying());
    ASSERT_NE(mainManager, nullptr);
    EXPECT_EQ(mainManager->audioSource_BGM.get(), kept);  // the stage music plays on the holder

    world.loadScene("Title");
    frames(1);
    playing();
    EXPECT_TRUE(kept->isPlaying());
}

TEST(DebugLogPanel, ShowsPlainMessagesWhileItExists) {
    engine::World world;
    auto& text = world.createEntity("Log Text").addComponent<engine::ui::Text>();
    engine::Entity& panel = world.createEntity("Debug Log");
    panel.addComponent<game::DebugLogPanel>().message = engine::Ref<engine::ui::Text>(&text);
    engine::Log& log = world.log();
    log.setEchoToStderr(false);
    log.info("Success");
    log.warning("a warning");
    log.error("an error");
    log.info("shared screen shot");
    EXPECT_EQ(text.text, "Success\nshared screen shot\n");
    world.destroy(panel);
    world.endFrame();
    log.info("after");
    EXPECT_EQ(text.text, "Success\nshared screen shot\n");
}

}  // namespace
