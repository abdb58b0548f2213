// Sharing a result on the desktop: the text of the run, an old picture deleted before the new
// capture, the picture written and the text copied, a wait that gives up, and a folder that is
// not this program's to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/app/notices.h"
#include "engine/io/log.h"
#include "engine/render/render.h"
#include "engine/scene/scene.h"
#include "game/core/run_data.h"
#include "game/core/session.h"
#include "game/services/share_manager.h"
#include "tests/game/temp_folder.h"

namespace {

using game::ShareManager;

game::RunData runOf(game::GameMode mode, bool custom, int64_t score) {
    game::RunData run;
    run.gameMode = mode;
    run.customizedGame = custom;
    run.totalScore = score;
    return run;
}

TEST(ShareText, NamesTheModeOrCustomAndGroupsTheScore) {
    struct Case {
        game::RunData run;
        const char* text;
    };
    // A customized run is named Custom whatever its mode. The scores 0, 999 and 1000 lie on both
    // sides of the point where the first comma appears.
    const Case cases[] = {
        {runOf(game::GameMode::Hard, false, 1234500), "Hard\nScore 1,234,500"},
        {runOf(game::GameMode::Hard, true, 1234500), "Custom\nScore 1,234,500"},
        {runOf(game::GameMode::Endless, true, 0), "Custom\nScore 0"},
        {runOf(game::GameMode::Normal, false, 0), "Normal\nScore 0"},
        {runOf(game::GameMode::Endless, false, 999), "Endless\nScore 999"},
        {runOf(game::GameMode::Normal, false, 1000), "Normal\nScore 1,000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShareManager::ShareText(c.run), c.text);
    // A manager outside any world is enough here, as the line is built from its own address field.
    ShareManager manager;
    manager.storeAddress = "https://example.org/quorvane";
    EXPECT_EQ(manager.AddressLine(), "DL: https://example.org/quorvane \n\n#Quorvane");
}

class Sharing : public ::testing::Test {
protected:
    // The services are registered before the manager is created. The renderer is left out, so a
    // test that wants a picture has to add one itself.
    void SetUp() override {
        world.setService(&session);
        world.setService(&temp.folder);
        world.setService(&notices);
        session.activeRunData = std::make_unique<game::RunData>(runOf(game::GameMode::Normal, false, 4200));
        share = &world.createEntity("Share").addComponent<ShareManager>();
        subscription =
            world.log().subscribe([this](engine::LogKind, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override { world.log().unsubscribe(subscription); }
    // The world steps before the renderer draws, so a capture asked for in the step is taken in
    // the same frame and its file is there for the next step.
    void frame() {
        world.step(1.0f / 60);
        if (renderer) renderer->render();
    }
    // Gives the text of the notice keyed "share", or an empty string when there is none, so
    // comparing with "" checks that nothing was announced.
    std::string notice() const {
        for (const auto& n : notices.current())
            if (n.key == "share") return n.text;
        return {};
    }
    std::string picture() const { return temp.folder.pathOf(ShareManager::kImageName); }

    TempFolder temp;
    game::Session session;
    engine::Notices notices;
    engine::World world;
    // Null unless a test points it at a renderer of its own. That renderer is local to the test
    // body, so frame() must not be called once the body has ended.
    engine::Renderer* renderer = nullptr;
    ShareManager* share = nullptr;
    int subscription = 0;
    std::vector<std::string> log;
};

TEST_F(Sharing, AnOldPictureGoesFirstAndAWaitForOneThatNeverComesGivesUp) {
    ASSERT_TRUE(temp.folder.write(ShareManager::kImageName, "the picture of an earlier share"));
    share->ShareResault();
    EXPECT_FALSE(std::filesystem::exists(picture()));  // gone before the capture is asked for
    // 298 frames are about 4.97 seconds, just short of the limit; the four below bring it to 302,
    // about 5.03 seconds. With no renderer, no picture can arrive in between.
    for (int i = 0; i < 60 * 5 - 2; ++i) frame();
    EXPECT_TRUE(share->isSequenceRunning("Share"));
    EXPECT_EQ(notice(), "");
    for (int i = 0; i < 4; ++i) frame();  // five seconds with no picture: it gives up and says so
    EXPECT_FALSE(share->isSequenceRunning("Share"));
    EXPECT_NE(notice().find("could not be taken"), std::string::npos) << notice();
    EXPECT_EQ(std::find(log.begin(), log.end(), "shared screen shot"), log.end());
}

TEST_F(Sharing, ThePictureIsTheScreenAndTheTextGoesToTheClipboard) {
    engine::Renderer screen(engine::WindowDef{.headless = true});
    renderer = &screen;
    // Registered after the manager was created, so the manager cannot rely on having found a
    // renderer at that moment.
    world.setService(renderer);
    ASSERT_TRUE(temp.folder.write(ShareManager::kImageName, "old"));
    share->ShareResault();
    frame();  // the frame is drawn and captured
    frame();  // the share sees the picture
    EXPECT_FALSE(share->isSequenceRunning("Share"));
    EXPECT_GT(std::filesystem::file_size(picture()), 100u);  // a PNG of the screen, not the old file
    EXPECT_EQ(notice(), "Result copied to the clipboard.\nPicture: " + picture());
    EXPECT_NE(std::find(log.begin(), log.end(), "shared screen shot"), log.end());
}

// A folder another copy holds, or one a replay plays beside, is not written: its picture stays.
TEST_F(Sharing, AFolderThatIsNotThisProgramsGetsNoPicture) {
    engine::Renderer screen(engine::WindowDef{.headless = true});
    renderer = &screen;
    world.setService(renderer);
    // Written while the folder still accepts writes; setReadOnly has to come after it. The reason
    // given there is repeated word for word in the notice.
    ASSERT_TRUE(temp.folder.write(ShareManager::kImageName, "another copy's picture"));
    temp.folder.setReadOnly("a replay is playing back: nothing is written");
    share->ShareResault();
    frame();
    frame();
    EXPECT_FALSE(share->isSequenceRunning("Share"));
    // The refusal comes before the renderer is asked for anything, and before the old picture
    // would be deleted.
    EXPECT_FALSE(screen.capturePending());
    EXPECT_EQ(temp.folder.read(ShareManager::kImageName), "another copy's picture");
    EXPECT_EQ(notice(),
              "The picture cannot be saved (a replay is playing back: nothing is written),\nso nothing was "
              "shared.");
}

TEST_F(Sharing, WithNoRunInMemoryNothingIsShared) {
    engine::Renderer screen(engine::WindowDef{.headless = true});
    renderer = &screen;
    world.setService(renderer);
    // Leaves the pointer null, so the share has to check for a run before building its text.
    session.activeRunData.reset();
    share->ShareResault();
    frame();
    frame();
    EXPECT_FALSE(share->isSequenceRunning("Share"));
    // No picture was put there beforehand, so this one was captured by the share: a missing run
    // stops the text and the notice, not the capture.
    EXPECT_TRUE(std::filesystem::exists(picture()));
    EXPECT_EQ(notice(), "");
}

}  // namespace
