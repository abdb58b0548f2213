// The main scene's HUD and panels by the run controller's state, from the game's own HUD
// template.
#include "tests/game/title/title_world.h"

#include <functional>

#include "engine/physics/physics.h"
#include "engine/render/text.h"
#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/tag_names.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_generator.h"
#include "game/hud/hud_band.h"
#include "game/hud/ui_manager.h"
#include "game/player/player_controller.h"
#include "game/powerups/power_up_item.h"
#include "game/powerups/power_up_selector.h"
#include "game/projectiles/aircraft.h"
#include "game/services/leader_board_manager.h"
#include "tests/game/text_layout.h"

using namespace game;
using engine::Key;
using State = GameManager::State;

namespace {

// Builds a main scene by hand around the HUD from the content: controller and score, a bare ship,
// one stage and an event system. Tests change the controller, the session or the stage, run a
// frame and read what the panels show. The base fixture brings the title's helpers, so a run can
// be followed to the title screen.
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
        // The components are made in code, so the links between controller, score, ship, stage and
        // HUD are set by hand here and below.
        gm->scoreManager = score;
        engine::Entity& shipEntity = world.createEntity("Player");
        shipEntity.setLayer(Layers::Player);
        shipEntity.addComponent<engine::Body>().setKind(engine::BodyKind::Kinematic);
        shipEntity.addComponent<engine::CircleCollider>().setRadius(0.1f);
        shipEntity.addComponent<Aircraft>().dontDestroyOnDied = true;
        ship = &shipEntity.addComponent<PlayerController>();
        gm->player = ship;
        engine::Entity& stageEntity = world.createEntity("Stage 1");
        stage = &stageEntity.addComponent<StageGenerator>();
        stage->place.text_english.name = "High orbit";
        stage->place.text_japanese.name = "高軌道";
        gm->stageGenerators = {stage};
        // Cloned once the controller, ship and stage exist, and handed to the controller before
        // the first frame.
        hud = world.clone(*content->findTemplate("hud")).getComponent<UIManager>();
        gm->uiManager = hud;
        session.activeData.gameSettings.language = Language::English;
        frame();
    }
    bool active(const char* path) { return at(std::string("HUD/") + path).activeInHierarchy(); }
    std::string hudText(const char* path) { return text(std::string("HUD/") + path); }

    // An enemy of the stage in play at (x, y).
    Aircraft& enemyAt(float x, float y) {
        engine::Entity& e = world.createEntity("Enemy");
        e.transform().setPosition(engine::Vec3(x, y, 0));
        auto& hull = e.addComponent<Aircraft>();
        hull.maxHP = 10;
        stage->AddEnemy(&hull);
        return hull;
    }

    GameManager* gm = nullptr;
    StageGenerator* stage = nullptr;
    ScoreManager* score = nullptr;
    PlayerController* ship = nullptr;
    UIManager* hud = nullptr;
};

}  // namespace

// The state is written straight into the controller, and a single frame has to bring the panels in
// line with it, with no key pressed.
TEST_F(Hud, PanelsFollowTheControllersState) {
    // The play panel stays up under the pause, the question and the game over; the power-ups are
    // hidden only before the start. The lower panel's sorting order rises from 10 to 1001 while
    // paused and is 10 in the other four states.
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
    // The index counts from 0 and the caption from 1, so 4 reads "Stage 5"; 5 is past the fifth
    // stage and reads "Stage ?". hudText returns a std::string, so the comparison is of the text
    // and not of pointers.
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
    // Shown with one decimal: 2.46 reads x2.5, and a plain 1 further down reads x1.0.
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
    // A change made while paused: the 0 from before has to stay on show, not 99.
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
    // gm->target is left as it was, so the HUD meets a target that no longer exists. The value
    // drops to 0 while the maximum stays at the last 50.
    world.destroy(enemy);
    frame();
    frame();
    EXPECT_EQ(hp.value(), 0);
    EXPECT_EQ(hp.maxValue, 50);

    // The special weapon: its name and stock, the gauge full once the stock is.
    auto& gauge = get<engine::ui::Slider>("HUD/LowerPanel/Gauge");
    auto& fill = get<engine::ui::Image>("HUD/LowerPanel/Gauge/Fill");
    // With room in the stock the gauge shows its own value: 5 of 15 at opacity 0.3, and 15 of 15
    // at 0.8. With 3 of 3 in stock a gauge of 4 still shows 15, at the opacity of a full one.
    struct Case {
        int32_t stock, maxStock;
        float gauge;
        float shown, opacity;
    } cases[] = {{2, 3, 5, 5, 0.3f}, {2, 3, 15, 15, 0.8f}, {3, 3, 4, 15, 0.8f}};
    for (Case c : cases) {
        // Filled by position: the maximum stock is the second value and the stock in hand the
        // fifth, and 15 is the gauge's maximum checked below.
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
    // taken keeps its size throughout, as the run's list holds pointers into it. With 14
    // collected, slot < n holds for every slot, and the surplus must not reach past the icons.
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
    // The pause menu fades on a panel of its own, which has to stay clear during the scene's fade.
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
    // Answering No puts the selection back on Resume, not on the entry that asked.
    EXPECT_EQ(events().selectedEntity(), &at("HUD/Paused/Column/Resume"));
    gm->Quit();
    frame();  // the panel shows, and its buttons can be clicked
    get<engine::ui::Button>("HUD/Confirmation/Column/Yes").click();
    // Half of the second-long fade, so about 0.5 covered. The next 0.6 s take it to 1.1 s, past
    // the end, and the title is loaded. Comparing the whole list of loads also catches a second
    // load.
    wait(0.5f);
    EXPECT_NEAR(hud->fadePanel_paused->cover, 0.5f, 0.05f);
    wait(0.6f);
    EXPECT_EQ(loads, (std::vector<std::string>{"Title"}));
}

// The scene's fade-in and this cover use the same panel, so the first must be over before the
// second is measured. At 4 of 8 s the cover is half; at 8.1 s the title has been loaded.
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
    // Becomes the end of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    int32_t stageIndex;
    // A plain function pointer: it takes lambdas without captures, so what they need comes through
    // the argument.
    void (*end)(GameManager&);
    float wait;  // seconds until the title is loaded
};

class HudAtTheRunsEnd : public Hud, public ::testing::WithParamInterface<RunEnd> {};

TEST_P(HudAtTheRunsEnd, TheResultShowsTheMultiplierTheHudShowedLast) {
    const RunEnd& c = GetParam();
    session.stageIndex = c.stageIndex;
    press(Key::Space);
    ASSERT_EQ(gm->state, State::Playing);
    // The stage's own multiplier becomes 1 + 3.3 = 4.3; a result built on the run's sum would
    // start from this 10 and stand out.
    session.activeRunData->totalMultipliar = 10;  // gains of the stages before
    score->AddMultipliar(3.3f);
    frame();
    EXPECT_EQ(hudText("Playing/Multiplier"), "x4.3");
    c.end(*gm);
    wait(c.wait);
    // ASSERT, because the lines below read the title screen, which is there once the load has
    // happened.
    ASSERT_EQ(loads, (std::vector<std::string>{"Title"}));
    frame();
    ASSERT_EQ(title().selectedMenu, TitleManager::Menu::Result);
    EXPECT_EQ(text("Canvas/Result/Score"), "0\nx4.3");
}

// The waits run just past the way out they belong to: 8.1 s for the game over's cover of eight
// seconds, 1.1 s for the pause menu's fade of one, 4.6 s after clearing. The clear is made at
// index 4, the fifth stage, where the title follows.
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

TEST_F(Hud, TheStagesPlaceShowsBeforeItStartsAndBothCaptionsAsItStarts) {
    frame();
    EXPECT_TRUE(showing("Stage 1"));
    EXPECT_TRUE(showing("High orbit"));
    press(Key::Space);
    ASSERT_EQ(gm->state, State::Playing);
    EXPECT_TRUE(active("StageCaption/Caption"));
    EXPECT_EQ(hudText("StageCaption/Caption/Stage"), "Stage 1");
    EXPECT_EQ(hudText("StageCaption/Caption/Place"), "High orbit");
    session.activeData.gameSettings.language = Language::Japanese;
    // The caption has now had 2 s. The 2 s paused below must not count, or it would be gone when
    // play resumes; 1.1 s more bring it to 3.1 s of play, and it is hidden.
    wait(2);
    EXPECT_TRUE(showing("高軌道"));
    // Paused it hides, and its time stands still.
    press(Key::Escape);
    EXPECT_FALSE(active("StageCaption/Caption"));
    wait(2);
    press(Key::Escape);
    EXPECT_TRUE(active("StageCaption/Caption"));
    wait(1.1f);
    EXPECT_FALSE(active("StageCaption/Caption"));
}

TEST_F(Hud, TheBossIsAnnouncedThenNamedOnABarWithAMarkWhereEachWaveEnds) {
    press(Key::Space);
    EXPECT_FALSE(showing("WARNING"));
    stage->isBoss = true;  // the boss area has begun; its section is not cloned yet
    frame();
    EXPECT_TRUE(showing("WARNING"));
    press(Key::Escape);
    EXPECT_FALSE(showing("WARNING")) << "not over the pause panel";
    press(Key::Escape);

    engine::Entity& frigate = world.clone(*content->findTemplate("boss_frigate"), engine::Vec3(0, 4, 0), 0);
    auto* boss = frigate.getComponent<BossController>();
    // Does by hand what brings the boss into play: its hull goes to the stage and the area counter
    // moves on.
    stage->AddEnemy(boss->aircraft);
    stage->stageAreaCounter = 1;
    // The warning outlasts the boss's arrival: at 1 s it still shows and the bar does not, at 3 s
    // they have changed places.
    wait(1);
    EXPECT_TRUE(showing("WARNING")) << "while it comes down";
    EXPECT_FALSE(active("Playing/Boss"));
    wait(2);
    EXPECT_FALSE(showing("WARNING"));
    ASSERT_TRUE(active("Playing/Boss"));
    EXPECT_EQ(hudText("Playing/Boss/Name"), "Frigate");
    auto& bar = get<engine::ui::Slider>("HUD/Playing/Boss/Bar");
    boss->aircraft->HP = boss->aircraft->maxHP * 0.5f;
    frame();
    EXPECT_EQ(bar.maxValue, boss->aircraft->maxHP);
    EXPECT_EQ(bar.value(), boss->aircraft->HP);
    // Shot at, the boss is the target: its hit points show on its own bar only.
    auto& target = at("HUD/Playing/TargetHP");
    gm->target = boss->aircraft;
    frame();
    EXPECT_FALSE(target.activeSelf());
    gm->target = &enemyAt(0, 2);  // anything else shot at has the target bar again
    frame();
    EXPECT_TRUE(target.activeSelf());
    // Three waves: two marks, at a third and two thirds of the bar.
    std::vector<float> marks;
    // The bar has marks named Mark1 to Mark6 and those in use are active, so the active ones are
    // gathered. The left anchor is a mark's place as a fraction of the bar: three equal parts give
    // 1/3 and 2/3.
    for (int i = 1; i <= 6; ++i) {
        engine::Entity& mark = at("HUD/Playing/Boss/Bar/Mark" + std::to_string(i));
        if (mark.activeSelf()) marks.push_back(mark.getComponent<engine::ui::RectTransform>()->anchorMin.x);
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_FLOAT_EQ(marks[0], 1.0f / 3);
    EXPECT_FLOAT_EQ(marks[1], 2.0f / 3);
    session.activeData.gameSettings.language = Language::Japanese;
    frame();
    EXPECT_EQ(hudText("Playing/Boss/Name"), "フリゲート");

    // One hit big enough to end the boss. The test leaves isBoss set, and still neither the bar
    // nor the warning may show once the boss is gone.
    boss->aircraft->Damage(1e9f, false);
    wait(0.1f);
    EXPECT_FALSE(active("Playing/Boss"));
    EXPECT_FALSE(showing("WARNING"));
}

TEST_F(Hud, StageClearAndItsTallyShowASecondAfterTheBossAndGoWithAGameOver) {
    // What was there before the start must stay out of the tally: of 13,345 points in all, 12,345
    // were made in the stage, and of 40 coins, 33.
    session.activeRunData->totalScore = 1000;
    score->AddCoin(7);
    press(Key::Space);  // the stage's tally begins here
    session.activeRunData->totalScore += 12345;
    score->AddCoin(33);
    for (int i = 0; i < 2; ++i) score->CountEnemyDestroyed();
    for (int i = 0; i < 5; ++i) score->CountGraze();
    score->StageCleared();
    // 0.9 s is just short of the second the panel waits, and 1.1 s just past it.
    wait(0.9f);
    EXPECT_FALSE(showing("STAGE CLEAR"));
    wait(0.2f);
    EXPECT_TRUE(showing("STAGE CLEAR"));
    for (const char* row : {"Score", "Enemies", "Grazes", "Coins"})
        EXPECT_TRUE(active((std::string("StageClear/Panel/") + row).c_str())) << row;
    EXPECT_EQ(hudText("StageClear/Panel/Score/Value"), "12,345");
    EXPECT_EQ(hudText("StageClear/Panel/Enemies/Value"), "2");
    EXPECT_EQ(hudText("StageClear/Panel/Grazes/Value"), "5");
    EXPECT_EQ(hudText("StageClear/Panel/Coins/Value"), "33");
    EXPECT_TRUE(showing("Enemies destroyed"));
    session.activeData.gameSettings.language = Language::Japanese;
    frame();
    EXPECT_TRUE(showing("ステージクリア"));

    gm->GameOver();
    frame();
    EXPECT_FALSE(active("StageClear/Panel"));
}

TEST_F(Hud, TheBandsLeaveTheShipsRectangleClearAndFadeWhileAnEnemyIsUnderOne) {
    // Read from the content's own ship template: the fixture's ship is made in code, without the
    // authored range or sprite.
    const engine::Entity* shipTemplate = content->findTemplate("player");
    const auto& range = shipTemplate->getComponent<PlayerController>()->movementRange;
    // The range bounds the ship's centre, so half the sprite's height is added beyond each limit
    // below.
    const float halfHeight = shipTemplate->getComponent<engine::SpriteRenderer>()->sprite->size().y / 2;
    gm->state = State::Playing;
    frame();
    auto& top = get<HudBand>("HUD/Playing");
    auto& bottom = get<HudBand>("HUD/LowerPanel");
    float topLow = 0, topHigh = 0, bottomLow = 0, bottomHigh = 0;
    top.WorldRange(topLow, topHigh);
    bottom.WorldRange(bottomLow, bottomHigh);
    // The bands have to reach the edges of the view, which runs from y = -10 to 10.
    EXPECT_NEAR(topHigh, 10, 1e-4);
    EXPECT_NEAR(bottomLow, -10, 1e-4);
    EXPECT_GE(topLow, range.upperRightPosition.y + halfHeight);
    EXPECT_LE(bottomHigh, range.lowerLeftPosition.y - halfHeight);
    // What the bands show stays inside them.
    for (HudBand* band : {&top, &bottom}) {
        const engine::Rect outer = band->entity().getComponent<engine::ui::RectTransform>()->rect();
        for (auto* widget : band->entity().getComponentsInChildren<engine::ui::RectTransform>(true)) {
            const engine::Rect r = widget->rect();
            EXPECT_GE(r.y, outer.y - 0.5f) << widget->entity().name();
            EXPECT_LE(r.y + r.height, outer.y + outer.height + 0.5f) << widget->entity().name();
        }
    }

    // Hides the fixture's member of the same name for the rest of this test: here score is the
    // text on the HUD.
    auto& score = get<engine::ui::Text>("HUD/Playing/Score");
    EXPECT_EQ(score.color.a, 1);
    // At y = 9.3 the enemy is under the top band alone. Half a second lets the fade settle at the
    // covered value, and the score text has to take that value over from its band.
    Aircraft& enemy = enemyAt(2, 9.3f);
    wait(0.5f);
    EXPECT_TRUE(top.PlayUnder());
    EXPECT_FALSE(bottom.PlayUnder());
    EXPECT_FLOAT_EQ(top.opacity(), top.coveredOpacity);
    EXPECT_FLOAT_EQ(score.color.a, top.coveredOpacity);
    enemy.transform().setPosition(engine::Vec3(2, 5, 0));
    wait(0.5f);
    EXPECT_EQ(top.opacity(), 1);
    EXPECT_EQ(score.color.a, 1);
}

TEST_F(Hud, AChoiceLeftHighStartsBelowTheBandAndNamesItsPickupsAndTheNearestOnesUse) {
    RunData& run = *session.activeRunData;
    run.powerUpPool = assets.all<PowerUp>();
    session.dice_item = Dice(world.random(), 42);
    gm->state = State::Playing;
    // At x = -3 the ship is nearest to the left pickup, which makes item 0 the one whose use is
    // shown.
    ship->transform().setPosition(engine::Vec3(-3, -7, 0));
    // Cloned high up at 9.5; the first frame has to bring it down to highestY or lower.
    engine::Entity& choice =
        world.clone(*content->findTemplate("power_up_choice"), engine::Vec3(0, 9.5f, 0), 0);
    frame();
    const auto* selector = choice.getComponent<PowerUpSelector>();
    EXPECT_LE(choice.transform().position().y, selector->highestY);
    ASSERT_EQ(selector->powerUpItems.size(), 3u);
    const PowerUp* left = selector->powerUpItems[0]->powerUp;  // the pickup nearest the ship
    for (const auto& item : selector->powerUpItems)
        EXPECT_TRUE(showing(item->powerUp->info.text_english.name));
    EXPECT_TRUE(showing(left->info.text_english.info));
    EXPECT_FALSE(showing(selector->powerUpItems[2]->powerUp->info.text_english.info));
    // A name sits under its pickup.
    const float nameY = get<engine::ui::Text>("HUD/PickupLabels/Name0").rectTransform()->rect().y;
    // World y runs from -10 to 10 and the canvas is 1920 high, so y = 0 becomes (0 + 10) / 20 x
    // 1920 = 960. Larger is higher, so a name under its pickup has the smaller value.
    EXPECT_LT(nameY, (selector->powerUpItems[0]->transform().position().y + 10) / 20 * 1920);
}

TEST_F(Hud, EveryPanelIsLaidOutWithoutOverlapAtEveryTextSize) {
    engine::TextRenderer text;
    // The world is given the address of a local. It has to be taken back before the test returns,
    // so checks in between must not be ASSERTs, which would leave early.
    world.setService(&text);
    RunData& run = *session.activeRunData;
    run.totalScore = 987654321;
    run.stock = 12;
    run.seed = 2147483647;
    score->Multipliar = 88.8f;
    struct Moment {
        const char* name;
        std::function<void()> reach;
    };
    engine::Entity* frigate = nullptr;
    // The moments build on one another and must run in this order. The waits follow the screens: 4
    // s let the stage's caption go, 3.5 s outlast the boss's warning, and 1.5 s pass the second
    // before the tally.
    const Moment moments[] = {
        {"the prompt", [] {}},
        {"the stage's caption", [&] { press(Key::Space), stage->waveCounter = 1, frame(); }},
        {"the boss's warning", [&] { wait(4), stage->isBoss = true, wait(0.5f); }},
        {"the boss's bar",
         [&] {
             frigate = &world.clone(*content->findTemplate("boss_frigate"), engine::Vec3(0, 4, 0), 0);
             stage->AddEnemy(frigate->getComponent<BossController>()->aircraft);
             stage->stageAreaCounter = 1;
             wait(3.5f);
         }},
        {"the pause panel", [&] { press(Key::Escape); }},
        {"the question",
         [&] {
             gm->OpenConfirmationPanel([] {});
             frame();
         }},
        {"the stage's tally", [&] { gm->Resume(), score->StageCleared(), wait(1.5f); }},
        {"game over", [&] { gm->GameOver(), wait(1); }},
    };
    // Faults are gathered instead of checked one by one, so a single run lists them all with
    // moment, text size and language.
    std::vector<std::string> faults;
    for (const Moment& m : moments) {
        m.reach();
        for (Language language : {Language::English, Language::Japanese})
            for (int32_t size : GameSettings::kTextSizes) {
                session.activeData.gameSettings.language = language;
                session.activeData.gameSettings.textSize = size;
                // The new language and size take effect in a frame, so one has to run before the
                // boxes are measured.
                frame();
                for (const std::string& f :
                     TextLayoutFaults(engine::ui::visibleTextBoxes(world, text, {540, 960})))
                    faults.push_back(std::string(m.name) + " at " + std::to_string(size) + "% in " +
                                     (language == Language::English ? "English" : "Japanese") + ": " + f);
            }
    }
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
    world.setService<engine::TextRenderer>(nullptr);
}
