/*
 * Runs a boss fight as a chain of sequences around one number, `state`: the wave running, or 0 in
 * a pause. The start hook switches the component off and starts the entrance, which switches it on
 * again and starts the fight loop. FightFrame reads `state` to pick the guns, while the two
 * ChangeState sequences move it on, one when a wave's rule is met and one on a fixed clock.
 * Movement runs apart from this in the physics step, on its own clock. Death and leaving the view
 * alive both finish in EndFight, which schedules the stage clear.
 */
#include "game/enemies/boss_controller.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/enemies/normal_enemy.h"
#include "game/presentation/camera_effect_manager.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/effect.h"
#include "game/projectiles/rotate_manager.h"
#include "game/projectiles/run_link.h"
#include "game/projectiles/shooter.h"

namespace game {

namespace {

// A hit that ends any boss: the time limit's. Larger than any hit points content gives, so
// not a tuning.
constexpr float kFatalDamage = 99999;

void SetTag(engine::Entity& e, std::string_view tag) {
    e.setTag(std::string(tag));
}

}  // namespace

void BossController::Wave::describe(engine::Fields<Wave>& f) {
    f.field("shooters", &Wave::shooters)
        .field("shooters_hard", &Wave::shooters_hard)
        .field("waveTime", &Wave::waveTime)
        .field("useBombOnWaveEnded", &Wave::useBombOnWaveEnded);
}

// Runtime values such as `state`, the two clocks and the values saved at the start are not listed,
// since the code sets them itself.
void BossController::describe(engine::Fields<BossController>& f) {
    describeEnemy(f);
    f.field("bossName", &BossController::bossName)
        .field("waveType", &BossController::waveType)
        .field("waves", &BossController::waves)
        .field("shooters_always", &BossController::shooters_always)
        .field("shooters_berserk", &BossController::shooters_berserk)
        .field("shooters_always_hard", &BossController::shooters_always_hard)
        .field("shooters_berserk_hard", &BossController::shooters_berserk_hard)
        .field("moveType", &BossController::moveType)
        .field("dontWait", &BossController::dontWait)
        .field("speed", &BossController::speed)
        .field("time", &BossController::time)
        .field("invisibleWhileChildrenLive", &BossController::invisibleWhileChildrenLive)
        .field("bombEffect", &BossController::bombEffect)
        .field("rotateManager", &BossController::rotateManager)
        .field("bombSound", &BossController::bombSound)
        .field("explosionSound", &BossController::explosionSound)
        .field("entranceSeconds", &BossController::entranceSeconds)
        .field("entrancePause", &BossController::entrancePause)
        .field("hpWavePause", &BossController::hpWavePause)
        .field("timeElapsedCycle", &BossController::timeElapsedCycle)
        .field("clearDelay", &BossController::clearDelay)
        .field("berserkShare", &BossController::berserkShare)
        .field("swaySpeed", &BossController::swaySpeed);
}

void BossController::checkContent(const BossController& boss) {
    // The fight reads the running wave's entry from the first frame on.
    if (boss.waves.empty()) throw engine::FieldError("waves: a boss needs at least one wave");
}

// Loops count from 0, so `loop > 0` means past the first one. Without a session or an active run
// the normal sets are used.
bool BossController::UsesHardSets() const {
    const Session* session = world().service<Session>();
    const RunData* run = session ? session->activeRunData.get() : nullptr;
    if (!run) return false;
    return run->gameMode == GameMode::Hard || (run->gameMode == GameMode::Endless && session->loop > 0);
}

const std::vector<engine::Ref<Shooter>>& BossController::WaveShooters(const Wave& wave) const {
    return UsesHardSets() ? wave.shooters_hard : wave.shooters;
}

// Empty references and dead parts don't count. The result feeds the hiding, the part rule, the
// rotation cycle and, except for RemainingHP, the berserk test.
int32_t BossController::PartsLeft() const {
    int32_t left = 0;
    if (aircraft)
        for (const auto& part : aircraft->childAircrafts)
            if (part && part->Alive) ++left;
    return left;
}

// FightFrame calls this on every frame a set is due, so no firing rate is kept here.
void BossController::ShotShooters(const std::vector<engine::Ref<Shooter>>& shooters) {
    for (const auto& gun : shooters)
        if (gun) gun->Shot();
}

void BossController::StopShooters(const std::vector<engine::Ref<Shooter>>& shooters) {
    for (const auto& gun : shooters)
        if (gun) gun->StopShooter(0.1f);
}

void BossController::Move(engine::Vec2 moveVector) {
    if (rb2d) rb2d->setVelocity(moveVector * speed);
}

// The base hook comes first: it finds the game manager the entrance uses and scales the hit points
// that the wave thresholds are taken from.
void BossController::onStarted() {
    Enemy::onStarted();
    auto aim = [](const std::vector<engine::Ref<Shooter>>& guns) {
        for (const auto& gun : guns)
            if (gun) gun->targetTag = std::string(TagNames::Player);
    };
    for (const Wave& wave : waves) {
        aim(wave.shooters);
        aim(wave.shooters_hard);
    }
    for (const auto* guns :
         {&shooters_always, &shooters_berserk, &shooters_always_hard, &shooters_berserk_hard})
        aim(*guns);
    setEnabled(false);  // no fight until the entrance ends
    if (RotateManager* swing = rotateManager.get()) {
        swing->setEnabled(false);
        // Kept because a PartDestruction fight rewrites the cycle as this value plus the parts
        // left.
        defRotationCycle = swing->cycle;
    }
    // A float, so that WaveRuleEnds can divide it by the number of waves without rounding.
    defChildCount = static_cast<float>(PartsLeft());
    defScale = transform().localScale();
    // The entrance has to run while the component is off, since it is what switches it on again.
    startSequence("Appear", Appear());
}

// Switches the parts between bystanders and fighters along with the boss. A part without a
// NormalEnemy still gets its tag and its isInvisible flag, but has no behaviour or rotation to
// switch.
void BossController::SetPartsActive(bool fighting) {
    if (!aircraft) return;
    for (const auto& ref : aircraft->childAircrafts) {
        Aircraft* part = ref.get();
        if (!part) continue;
        SetTag(part->entity(), fighting ? TagNames::Enemy : TagNames::Untagged);
        part->isInvisible = !fighting;
        auto* behaviour = part->entity().getComponent<NormalEnemy>();
        if (behaviour) behaviour->setEnabled(fighting);
        // Goes one way: switching the parts to fighting does not give the body its former kind
        // back here.
        if (!fighting)
            if (auto* body = part->entity().getComponent<engine::Body>())
                body->setKind(engine::BodyKind::Kinematic);
        if (behaviour)
            if (RotateManager* swing = behaviour->rotateManager.get()) swing->setEnabled(fighting);
    }
}

engine::Sequence BossController::Appear() {
    RunLink::PlayBossAlarm(gameManager);  // the boss is announced as it comes down
    // The ship's weapons look for the Enemy tag, so taking it away keeps them from aiming at the
    // boss on its way in.
    SetTag(entity(), TagNames::Untagged);
    if (aircraft) aircraft->isInvisible = true;
    SetPartsActive(false);
    // The descent covers speed × entranceSeconds: at speed 2 and 1.5 seconds, 3 world units.
    Move({0, -1});
    co_await engine::Seconds(entranceSeconds);
    Move({});
    // Taken once the descent has ended, because MoveFigure8 places the boss around this point.
    defPosition = transform().position().xy();
    if (dontWait)
        co_await engine::NextFrame();
    else
        co_await engine::Seconds(entrancePause);
    state = 1;
    if (aircraft) aircraft->isInvisible = false;
    SetPartsActive(true);
    SetTag(entity(), TagNames::Enemy);
    setEnabled(true);
    if (RotateManager* swing = rotateManager.get()) swing->setEnabled(true);
    startSequence("Fight", Fight());
    // The single float argument picks the clock overload of ChangeState. It runs beside Fight,
    // which follows the changes of `state` without making them.
    if (waveType == WaveType::TimeElapsed) startSequence("WaveClock", ChangeState(timeElapsedCycle));
}

// The loop counter only says how many wave endings to wait for; `state` chooses the guns. A boss
// with a single wave goes straight to the endless loop, which has no exit: once the hit points are
// gone FightFrame just returns at its first test.
engine::Sequence BossController::Fight() {
    const auto last = static_cast<int32_t>(waves.size());
    co_await engine::NextFrame();
    if (waveType != WaveType::TimeElapsed)
        for (int32_t wave = 1; wave < last; ++wave) {
            // The wave fires until its share of hit points (or of parts) is gone...
            while (!FightFrame()) co_await engine::NextFrame();
            // ...then comes its end and the pause (ChangeState), the other guns firing on.
            co_await engine::NextFrame();
            while (state == 0) {
                // The result can be ignored: with `state` at 0 no wave rule is checked, so no
                // second ChangeState can start during the pause.
                FightFrame();
                co_await engine::NextFrame();
            }
        }
    // The last wave (or a TimeElapsed boss's waves, which follow their clock) until it dies.
    for (;;) {
        FightFrame();
        co_await engine::NextFrame();
    }
}

bool BossController::FightFrame() {
    // Returning before the clock advances means that frozen time doesn't count towards the time
    // limits.
    if (!enabled() || (gameManager && gameManager->stopTime) || !aircraft || aircraft->HP <= 0) return false;
    const int32_t parts = PartsLeft();
    if (invisibleWhileChildrenLive && parts > 0) {
        aircraft->isInvisible = true;  // nothing fires and the clock stands still
        return false;
    }
    aircraft->isInvisible = false;
    const bool hard = UsesHardSets();
    const auto last = static_cast<int32_t>(waves.size());
    bool ended = false;
    if (state != 0 && state <= last) {
        const Wave& wave = waves[static_cast<size_t>(state - 1)];
        // With a starting cycle of 3, four parts left give 7 and none give 3: each lost part
        // lowers the cycle by 1.
        if (waveType == WaveType::PartDestruction)
            if (RotateManager* swing = rotateManager.get())
                swing->cycle = defRotationCycle + static_cast<float>(parts);
        // The last wave is never checked against a rule, so it runs until the boss dies.
        if (state < last && WaveRuleEnds(wave, parts)) {
            startSequence("ChangeState",
                          ChangeState(state + 1, waveType == WaveType::PartDestruction ? 0 : hpWavePause));
            ended = true;
        }
        // Asked even in the frame its wave ends: the normal set is stopped by then, the hard
        // set fires once more.
        ShotShooters(hard ? wave.shooters_hard : wave.shooters);
    }
    ShotShooters(hard ? shooters_always_hard : shooters_always);
    // Tested after the wave rule, which may just have lowered the hit points: with two waves and
    // 300 points, a timeout in wave 1 leaves 149, under the 150 where berserk starts by default.
    // The other wave types go berserk when no parts are left, which for a boss without parts is
    // from its first fighting frame.
    const bool berserk =
        waveType == WaveType::RemainingHP ? aircraft->HP <= aircraft->maxHP * berserkShare : parts == 0;
    if (berserk) ShotShooters(hard ? shooters_berserk_hard : shooters_berserk);
    // RemainingHP restarts this clock at every wave change, so there `time` limits a single wave
    // and the pause before it. For the other two types the clock is never reset and `time` limits
    // the whole fight.
    if (counter2 > time) aircraft->Damage(kFatalDamage, false);
    counter2 += world().clock().frameDeltaTime;
    return ended;
}

// Called only while a later wave exists, so `state` is below the number of waves and the share
// stays above 0.
bool BossController::WaveRuleEnds(const Wave& wave, int32_t parts) {
    const auto last = static_cast<float>(waves.size());
    // The share of the hit points the waves after this one hold.
    const float share = (last - static_cast<float>(state)) / last;
    switch (waveType) {
        case WaveType::PartDestruction:
            // With six parts at the start and three waves, wave 1 ends at four parts left or fewer
            // and wave 2 at two.
            return static_cast<float>(parts) <= defChildCount / last * (last - static_cast<float>(state));
        case WaveType::RemainingHP: {
            // With 300 hit points and three waves, wave 1 ends below 200 and wave 2 below 100.
            const float threshold = aircraft->maxHP * share;
            // In that example a timeout in wave 1 sets 199. The 1 is taken off because the test
            // below is strict: exactly 200 would not end the wave.
            if (counter2 > wave.waveTime) aircraft->HP = threshold - 1;  // as if shot away
            return aircraft->HP < threshold;
        }
        // Its waves are moved on by the WaveClock sequence, so no rule ever ends them here.
        case WaveType::TimeElapsed:
            break;
    }
    return false;
}

// Everything before the wait deals with the ending wave and needs the old `state` to find it, so
// it must stay ahead of the line that clears it.
engine::Sequence BossController::ChangeState(int32_t newState, float delay) {
    if (state != 0 && state <= static_cast<int32_t>(waves.size())) {
        const Wave& wave = waves[static_cast<size_t>(state - 1)];
        if (wave.useBombOnWaveEnded) {
            if (ObjectPool* pool = Pool()) {
                pool->DestroyAllBullets(std::string(TagNames::Player), true);
                pool->CollectAllItems();
                if (bombEffect != ObjectPool::EffectType::None)
                    if (Effect* blast = pool->InstantiateEffect(bombEffect))
                        blast->transform().setPosition(transform().position());
            }
            RunLink::PlayExplosionSE(gameManager, bombSound, 0.3f, transform().position().x);
        }
        StopShooters(wave.shooters);
        if (aircraft)
            for (const auto& ref : aircraft->childAircrafts)
                if (Aircraft* part = ref.get())
                    if (auto* behaviour = part->entity().getComponent<NormalEnemy>())
                        if (NormalEnemy::Shooters* guns = behaviour->GetShooters())
                            for (const auto& gun : guns->shooters)
                                if (gun) gun->StopShooter(delay);
    }
    // Reset before the pause, through which FightFrame keeps counting: after a pause of 1.5
    // seconds the next RemainingHP wave starts with about 1.5 seconds of its waveTime already
    // used.
    if (waveType != WaveType::PartDestruction) counter2 = 0;
    // While this is 0 the wave guns aren't asked to fire, and Fight stays in its pause loop until
    // the new number is set below.
    state = 0;
    co_await engine::Seconds(delay);
    state = newState;
}

// With a cycle of 5 and three waves, wave 1 runs from 0 to 5 seconds, wave 2 from 7.5 to 12.5,
// wave 3 from 15 to 20, and wave 1 returns at 22.5. Guns aren't stopped at a change; FightFrame
// just no longer asks them to fire.
engine::Sequence BossController::ChangeState(float cycle) {
    const auto L = static_cast<int32_t>(waves.size());
    state = 1;
    co_await engine::Seconds(cycle);
    while (true) {
        const int32_t next = state >= L ? 1 : state + 1;
        state = 0;
        co_await engine::Seconds(cycle * 0.5f);
        state = next;
        co_await engine::Seconds(cycle);
    }
}

// Both early returns skip the clock at the end, so after a freeze the movement goes on from the
// phase where it stopped.
void BossController::onPhysicsStep() {
    if (gameManager && gameManager->stopTime) {
        if (rb2d) rb2d->setVelocity({});
        return;
    }
    if (!aircraft || aircraft->HP <= 0) return;
    const float c = counter1;
    switch (moveType) {
        case MoveType::Static:
            if (rb2d) rb2d->setVelocity({});
            break;
        case MoveType::MoveFigure8:
            // One loop takes 2π, about 6.3 seconds, and starts at the centre: a quarter of the way
            // through, the boss is 1 unit to the right, level with where it began.
            if (rb2d) rb2d->movePosition(defPosition + engine::Vec2{std::sin(c), 0.5f * std::sin(2 * c)});
            break;
        case MoveType::Normal:
            // This is a velocity, so the path is its integral, swaySpeed × (1 - cos c): at 0.4 the
            // boss sways between its starting height and 0.8 units above it.
            if (rb2d) rb2d->setVelocity({0, swaySpeed * std::sin(c)});
            break;
    }
    counter1 += world().clock().fixedDeltaTime;
}

void BossController::onBecameVisible() {
    transform().setParent(nullptr, true);
}

void BossController::onBecameInvisible() {
    // A boss that leaves the view alive (content that moves it out) ends its fight as a
    // death would, without its score, coins or count: the stage is cleared all the same, so
    // the run goes on. Its parts go with it.
    if (aircraft && aircraft->Alive) {
        // With this cleared, the test above lets the fight end here only once.
        aircraft->Alive = false;
        if (!waves.empty()) StopShooters(waves.back().shooters);
        EndFight();
    }
    world().destroy(entity());
}

// Acts when a contact begins, so staying in touch doesn't repeat the damage. Whatever isn't tagged
// Player gives a null hull and is ignored.
void BossController::onContactBegin(const engine::Contact& contact) {
    if (!contact.other) return;
    if (Aircraft* ship = PlayerHullOf(contact.other->entity())) ship->Damage(1, false);
}

void BossController::OnDamaged() {
    Enemy::OnDamaged();
}

void BossController::OnDied() {
    // The coins are dropped before EndFight, so they are already out when it collects the items.
    DropCoins(false);
    if (!waves.empty()) StopShooters(waves.back().shooters);
    if (Session* session = world().service<Session>())
        AddToCounter(session->activeData.playData.bossesDefeated);
    EndFight();
}

// Bullets go first because they turn into coins, which CollectAllItems then gathers; the other way
// round those coins would be left out.
void BossController::EndFight() {
    if (ObjectPool* pool = Pool()) {
        pool->DestroyAllBullets(std::string(TagNames::Player), true, true);
        pool->CollectAllItems();
    }
    if (!gameManager) gameManager = GameManager::FindGameManager(world());
    if (GameManager* controller = gameManager) {
        if (CameraEffectManager* camera = controller->cameraEffectManager.get()) camera->Flash(0);
        if (ScoreManager* score = controller->scoreManager.get()) score->StageCleared();
    }
    // The delayed call is made on the controller and captures nothing of the boss, which may be
    // destroyed before the delay is over.
    if (GameManager* controller = gameManager)
        controller->invoke("ClearStage", clearDelay, [controller] { controller->ClearStage(); });
}

// `state` is already 1 during the entrance, so the enabled flag and the tag are what tell the
// entrance from the first wave.
void BossController::hashState(engine::StateHash& hash) const {
    hash.add(state);
    hash.add(counter1);
    hash.add(counter2);
    hash.add(defPosition);
    hash.add(enabled());
    hash.add(entity().tag());
}

}  // namespace game
