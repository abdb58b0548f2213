// The main scene's HUD and panels by the run controller's state, from the game's own HUD
// template.
#include "tests/game/title/title_world.h"

#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/hud/ui_manager.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/services/leader_board_manager.h"

using namespace game;
using engine::Key;
using State = GameManager::State;

namespace {

class Hud : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        engine::addPhysics(world);
        world.createEntity("EventSystem").addComponent<engine::ui::EventSystem>();
        engine::Entity& controller = world.createEntity("GameController");
        controller.setTag(std::string(TagNames::GameController));
        score = &controller.addComponent<ScoreManager>();
        gm = &controller.addComponent<GameManager>();
        gm->scoreManager = score;
        engine::Entity& shipEntity = world.createEntity("Player");
        shipEntity.setLayer(Layers::Player);
        shipEntity.addComponent<engine::Body>().setKind(engine::BodyKind::Kinematic);
        shipEntity.addComponent<engine::CircleCollider>().setRadius(0.1f);
        shipEntity.addComponent<Aircraft>().dontDestroyOnDied = true;
        ship = &shipEntity.addComponent<PlayerController>();
        gm->player = ship;
        hud = world.clone(*content->findTemplate("hud")).getComponent<UIManager>();
        gm->uiManager = hud;
        session.activeData.gameSettings.language = Language::English;
        frame();
    }
    bool active(const char* path) { return at(std::string("HUD/") + path).activeInHierarchy(); }
    std::string hudText(const char* path) { return text(std::string("HUD/") + path); }

    GameManager* gm = nullptr;
    ScoreManager* score = nullptr;
    PlayerController* ship = nullptr;
    UIManager* hud = nullptr;
};

}  // namespace

TEST_F(Hud, PanelsFollowTheControllersState) {
    struct Case {
        State state;
        bool playing, tapToStart, paused, confirmation, powerUps, gameOver;
        int lowerOrder;
    } cases[] = {
        {State::TapToStart, false, true, false, false, false, false, 10},
        {State::Playing, true, false, false, false, true, false, 10},
        {State::Paused, true, false, true, false, true, false, 1001},
        {State::Confirmation, true, false, false, true, true, false, 10},
        {State::GameOver, true, false, false, false, true, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        gm->state = c.state;
        frame();
        EXPECT_EQ(active("Playing"), c.playing);
        EXPECT_EQ(active("TapToStart"), c.tapToStart);
        EXPECT_EQ(active("Paused"), c.paused);
        EXPECT_EQ(active("Confirmation"), c.confirmation);
        EXPECT_EQ(active("LowerPanel/PowerUps"), c.powerUps);
        EXPECT_EQ(active("GameOver"), c.gameOver);
        EXPECT_EQ(hud->lowerPanelCanvas->sortingOrder, c.lowerOrder);
    }
    EXPECT_TRUE(showing("GAME OVER"));
    session.activeData.gameSettings.language = Language::Japanese;
    frame();
    EXPECT_TRUE(showing("ゲームオーバー"));
}

TEST_F(Hud, TheStageCaptionAndThePrompt) {
    for (auto [index, caption] : {std::pair{0, "Stage 1"}, {4, "Stage 5"}, {5, "Stage ?"}}) {
        session.stageIndex = index;
        frame();
        EXPECT_EQ(hudText("TapToStart/Stage"), caption);
    }
    EXPECT_TRUE(showing("Press Space or tap to start"));
}

TEST_F(Hud, TheHudInPlayAndWhilePaused) {
    RunData& run = *session.activeRunData;
    run.totalScore = 1234567;
    run.stock = 3;
    run.seed = 654321;
    score->Multipliar = 2.46f;
    press(Key::Space);  // the stage starts
    ASSERT_EQ(gm->state, State::Playing);
    EXPECT_EQ(hudText("Playing/Score"), "Score 1,234,567");
    EXPECT_EQ(hudText("Playing/Multiplier"), "x2.5");
    EXPECT_EQ(hudText("Playing/Stock"), "Stock 3");
    run.totalScore = 0;
    score->Multipliar = 1;
    frame();
    EXPECT_EQ(hudText("Playing/Score"), "Score 0");
    EXPECT_EQ(hudText("Playing/Multiplier"), "x1.0");

    // Paused: the seed shows, and the HUD keeps what it showed.
    press(Key::Escape);
    ASSERT_EQ(gm->state, State::Paused);
    run.totalScore = 99;
    frame();
    EXPECT_EQ(hudText("Paused/Seed"), "Seed 654321");
    EXPECT_EQ(hudText("Playing/Score"), "Score 0");
    EXPECT_EQ(events().selectedEntity(), &at("HUD/Paused/Column/Resume"));
}

TEST_F(Hud, TargetHitPointsSpecialWeaponAndPowerUps) {
    gm->state = State::Playing;
    frame();
    auto& hp = get<engine::ui::Slider>("HUD/Playing/TargetHP");
    EXPECT_EQ(hp.value(), 0);  // nothing damaged yet
    engine::Entity& enemy = world.createEntity("Enemy");
    auto& hull = enemy.addComponent<Aircraft>();
    hull.maxHP = 50;
    hull.HP = 20;
    gm->target = &hull;
    frame();
    EXPECT_EQ(hp.maxValue, 50);
    EXPECT_EQ(hp.value(), 20);
    world.destroy(enemy);
    frame();
    frame();
    EXPECT_EQ(hp.value(), 0);
    EXPECT_EQ(hp.maxValue, 50);

    // The special weapon: its name and stock, the gauge full once the stock is.
    auto& gauge = get<engine::ui::Slider>("HUD/LowerPanel/Gauge");
    auto& fill = get<engine::ui::Image>("HUD/LowerPanel/Gauge/Fill");
    struct Case {
        int32_t stock, maxStock;
        float gauge;
        float shown, opacity;
    } cases[] = {{2, 3, 5, 5, 0.3f}, {2, 3, 15, 15, 0.8f}, {3, 3, 4, 15, 0.8f}};
    for (Case c : cases) {
        ship->sp = PlayerController::SpecialWeapon{
            PlayerController::SPType::HomingLaser, c.maxStock, 15, 1, c.stock, c.gauge};
        frame();
        EXPECT_EQ(hudText("LowerPanel/SP"),
                  "H.Laser\n" + std::to_string(c.stock) + " /" + std::to_string(c.maxStock));
        EXPECT_EQ(gauge.maxValue, 15);
        EXPECT_EQ(gauge.value(), c.shown);
        EXPECT_FLOAT_EQ(fill.color.a, c.opacity);
    }

    // One icon slot per power-up collected, in order; past the twelfth none.
    std::vector<PowerUp> taken(14);
    for (size_t n : {size_t{0}, size_t{3}, size_t{14}}) {
        session.activeRunData->collectedPowerUpList.clear();
        for (size_t i = 0; i < n; ++i) session.activeRunData->collectedPowerUpList.push_back(&taken[i]);
        frame();
        for (size_t slot = 0; slot < hud->powerUpIcons.size(); ++slot)
            EXPECT_EQ(hud->powerUpIcons[slot]->enabled(), slot < n) << n << " taken, slot " << slot;
    }
}

TEST_F(Hud, TheFadesOfTheSceneThePauseMenuAndTheGameOver) {
    // Every start fades in from covered, over a second of unscaled time.
    EXPECT_GT(hud->fadePanel->cover, 0.9f);
    EXPECT_EQ(hud->fadePanel_paused->cover, 0);
    wait(1.1f);
    EXPECT_EQ(hud->fadePanel->cover, 0);

    press(Key::Space);
    press(Key::Escape);
    ASSERT_EQ(gm->state, State::Paused);
    // Title, then Yes, by keys: the pause menu's own fade covers in unscaled time.
    press(Key::Down);
    press(Key::Down);
    press(Key::Enter);
    ASSERT_EQ(gm->state, State::Confirmation);
    EXPECT_EQ(events().selectedEntity(), &at("HUD/Confirmation/Column/Yes"));
    press(Key::Down);
    press(Key::Enter);  // No: back to the pause menu
    EXPECT_EQ(gm->state, State::Paused);
    EXPECT_EQ(events().selectedEntity(), &at("HUD/Paused/Column/Resume"));
    gm->Quit();
    frame();  // the panel shows, and its buttons can be clicked
    get<engine::ui::Button>("HUD/Confirmation/Column/Yes").click();
    wait(0.5f);
    EXPECT_NEAR(hud->fadePanel_paused->cover, 0.5f, 0.05f);
    wait(0.6f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Title"}));
}

TEST_F(Hud, GameOverCoversTheSceneOverEightSeconds) {
    wait(1.1f);  // the scene's fade-in is over
    press(Key::Space);
    gm->GameOver();
    wait(4);
    EXPECT_NEAR(hud->fadePanel->cover, 0.5f, 0.02f);
    EXPECT_TRUE(active("GameOver"));
    wait(4.1f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Title"}));
}

// However the run ends, the result shows the multiplier the HUD showed last: the stage's own,
// which starts at 1, not the sum of the run's gains.
struct RunEnd {
    const char* name;
    int32_t stageIndex;
    void (*end)(GameManager&);
    float wait;  // seconds until the title is loaded
};

class HudAtTheRunsEnd : public Hud, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(HudAtTheRunsEnd, TheResultShowsTheMultiplierTheHudShowedLast) {
    const RunEnd& c = GetParam();
    session.stageIndex = c.stageIndex;
    press(Key::Space);
    ASSERT_EQ(gm->state, State::Playing);
    session.activeRunData->totalMultipliar = 10;  // gains of the stages before
    score->AddMultipliar(3.3f);
    frame();
    EXPECT_EQ(hudText("Playing/Multiplier"), "x4.3");
    c.end(*gm);
    wait(c.wait);
    ASSERT_EQ(loads, (std::vector<std::string>{"Title"}));
    frame();
    ASSERT_EQ(title().selectedMenu, TitleManager::Menu::Result);
    EXPECT_EQ(text("Canvas/Result/Score"), "0\nx4.3");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HudAtTheRunsEnd,
    ::testing::Values(RunEnd{"GameOver", 0, [](GameManager& gm) { gm.GameOver(); }, 8.1f},
                      RunEnd{"Quit", 0,
                             [](GameManager& gm) {
                                 gm.Pause();
                                 gm.Quit();
                                 gm.Confirm();
                             },
                             1.1f},
                      RunEnd{"FinalClear", 4, [](GameManager& gm) { gm.ClearStage(); }, 4.6f}),
    [](const ::testing::TestParamInfo<RunEnd>& info) { return std::string(info.param.name); });
