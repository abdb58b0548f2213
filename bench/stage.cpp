// Stage 1 of the real program, headless, flown by the bot (--bot): the whole frame (devices,
// the bot, logic, collision, building and submitting the drawing) in the stage's densest area
// and in its boss fight. Measures as bench_frame does, so the figures stand beside the
// sandbox's 5,000-bullet frame: the main thread's CPU time, median and 99th percentile, in a
// child process of its own under each GL driver:
//  - DriverDrawsNothing: Mesa's no-op driver (GALLIUM_NOOP), the frame's cost where a GPU draws.
//  - SoftwareGL: Mesa's llvmpipe, for reference.
// The densest area is found first: each of the twelve ordinary areas is played alone (no-op
// driver) and the one with the most enemy bullets on screen, on average, is measured.
// The boss's death: 2,000 enemy bullets on screen when the frigate goes down, every one of them
// turned into a spark and a coin in that frame; the death's frame and the two seconds after it
// (the sparks burning out, the coins flying to the ship) against the 16.7 ms of a frame.
// QV_BENCH_IN_PROCESS=1 measures in this process, with the driver the environment picks.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "bench/frame_times.h"
#include "bench/in_child.h"
#include "engine/app/app.h"
#include "engine/render/render.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/core/tag_names.h"
#include "game/definition.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_area.h"
#include "game/enemies/stage_generator.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/bullet_shot.h"
#include "game/projectiles/object_pool.h"
#include "game/projectiles/stored_bullet.h"

namespace {

constexpr const char* kOrdinaryAreas[] = {"s1_drifter_lines", "s1_scout_rush",   "s1_fan_sweeps",
                                          "s1_fan_dive",      "s1_drifter_arcs", "s1_hover_pair",
                                          "s1_sweepers",      "s1_scattered",    "s1_scout_ring",
                                          "s1_fan_columns",   "s1_turret_slab",  "s1_divers"};
constexpr int kMostFrames = 60 * 120;  // a fight that lasts longer is cut off here

struct Figures {
    bool ok = false;
    char error[96] = {};
    char area[32] = {};
    double cpuMedian = 0, cpuP99 = 0, wallMedian = 0, meanBullets = 0, maxBullets = 0, frames = 0;
    bool cleared = false;
};

size_t EnemyBullets(game::ObjectPool& pool) {
    std::vector<game::BulletInPlay> bullets;
    pool.BulletsInPlay(bullets);
    size_t n = 0;
    for (const game::BulletInPlay& b : bullets) n += b.targetTag == "Player";
    return n;
}

// The main scene headless, the bot flying seed 1, on a data folder of the benchmark's own.
engine::AppOptions BotOnSeedOne(const engine::AppDefinition& definition) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / "quorvane-bench-stage";
    std::filesystem::create_directories(dir);
    return engine::parseOptions(
               {"--headless", "--scene", "Main", "--bot", "--seed", "1", "--data-dir", dir.string()},
               definition.options)
        .options;
}

// Plays stage 1 with `areaId` as its only area (the boss's, or an ordinary one alone) and
// times every frame from its first section on until it is over: an ordinary area once its
// end delay has passed, the boss's once the stage is cleared.
Figures Play(const char* areaId, bool timed, bool untilCleared) {
    Figures out;
    snprintf(out.area, sizeof out.area, "%s", areaId);
    game::Session session;
    const engine::AppDefinition definition = game::GameDefinition(session);
    engine::Application app(definition, BotOnSeedOne(definition), "bench");
    app.renderer().setDrawing(true);  // headless runs draw nothing of their own accord
    game::GameManager* gm = game::GameManager::FindGameManager(app.world());
    game::StageGenerator* stage = gm ? gm->stageGenerator() : nullptr;
    const auto* area = app.world().service<engine::Assets>()->find<game::StageArea>(areaId);
    if (!stage || !area || !gm->objectPool) {
        snprintf(out.error, sizeof out.error, "no stage 1 generator, pool or area %s", areaId);
        return out;
    }
    stage->waves = 1;
    stage->stageAreas_boss = {area};

    std::vector<double> cpu, wall;
    double bullets = 0;
    for (int i = 0; i < kMostFrames; ++i) {
        const bool under = stage->instantiatedStage && (untilCleared || stage->enabled());
        const auto w0 = std::chrono::steady_clock::now();
        const double t0 = threadSeconds();
        app.frame();
        if (!under) continue;
        if (timed) {
            cpu.push_back(threadSeconds() - t0);
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count());
        }
        const double n = double(EnemyBullets(*gm->objectPool));
        bullets += n;
        out.maxBullets = std::max(out.maxBullets, n);
        out.frames += 1;
        if (session.activeRunData && session.activeRunData->stagesCleared) break;
        if (!untilCleared && !stage->enabled()) break;
    }
    if (out.frames == 0) {
        snprintf(out.error, sizeof out.error, "area %s never began", areaId);
        return out;
    }
    out.meanBullets = bullets / out.frames;
    out.cleared = session.activeRunData && session.activeRunData->stagesCleared > 0;
    if (timed) {
        out.cpuMedian = percentileMs(cpu, 0.5);
        out.cpuP99 = percentileMs(cpu, 0.99);
        out.wallMedian = percentileMs(wall, 0.5);
    }
    out.ok = true;
    return out;
}

constexpr int kBulletsAtDeath = 2000;
constexpr int kAfterDeathFrames = 120;

struct DeathFigures {
    bool ok = false;
    char error[96] = {};
    double deathFrameMs = 0, medianMs = 0, p99Ms = 0, worstMs = 0, bullets = 0, coins = 0;
};

game::BossController* FightingBoss(const game::StageGenerator& stage) {
    for (game::Aircraft* enemy : stage.GetAllEnemies())
        if (auto* boss = enemy->entity().getComponent<game::BossController>(); boss && boss->enabled())
            return boss;
    return nullptr;
}

// Stage 1 with only the frigate's area; once it fights, the screen is filled with bullets and
// it dies. The ship cannot be hit, so nothing but the death is measured.
DeathFigures BossDeath() {
    DeathFigures out;
    game::Session session;
    const engine::AppDefinition definition = game::GameDefinition(session);
    engine::Application app(definition, BotOnSeedOne(definition), "bench");
    app.renderer().setDrawing(true);
    game::GameManager* gm = game::GameManager::FindGameManager(app.world());
    game::StageGenerator* stage = gm ? gm->stageGenerator() : nullptr;
    const auto* area = app.world().service<engine::Assets>()->find<game::StageArea>("s1_frigate");
    if (!stage || !area || !gm->objectPool) {
        snprintf(out.error, sizeof out.error, "no stage 1 generator, pool or frigate area");
        return out;
    }
    stage->waves = 1;
    stage->stageAreas_boss = {area};
    game::BossController* boss = nullptr;
    for (int i = 0; i < kMostFrames && !boss; ++i) {
        app.frame();
        boss = FightingBoss(*stage);
    }
    if (!boss || !boss->aircraft || !gm->player) {
        snprintf(out.error, sizeof out.error, "the frigate never came to fight");
        return out;
    }
    if (auto* hull = gm->player->entity().getComponent<game::Aircraft>()) hull->isInvisible = true;
    game::ObjectPool& pool = *gm->objectPool;
    engine::Random random(7);
    for (int n = 0; n < kBulletsAtDeath; ++n) {
        game::Bullet* b = pool.InstantiateBullet(game::ObjectPool::BulletType::Type2);
        if (!b) break;
        b->transform().setPosition(engine::Vec2{random.range(-5.4f, 5.4f), random.range(-8.0f, 8.0f)});
        b->transform().setRotation(random.range(0.0f, 360.0f));
        b->TargetTag = game::TagNames::Player;
        b->Damage = 1;
        b->Speed = random.range(0.2f, 0.8f);
        b->entity().setLayer(game::Layers::EnemyBullet);
    }
    app.frame();  // the bullets settle in (bodies, contacts, draw lists)
    size_t aimed = 0;
    for (game::Bullet* b : pool.ActiveBullets()) aimed += b->TargetTag == game::TagNames::Player;
    out.bullets = double(aimed);
    const size_t coinsBefore = pool.activeCoinList.size();

    std::vector<double> cpu;
    boss->aircraft->Damage(1e9f, false);
    for (int i = 0; i < kAfterDeathFrames; ++i) {
        const double t0 = threadSeconds();
        app.frame();
        cpu.push_back(threadSeconds() - t0);
        if (i == 0) {
            out.coins =
                double(pool.activeCoinList.size() - std::min(coinsBefore, pool.activeCoinList.size()));
        }
    }
    out.deathFrameMs = cpu.front() * 1e3;
    out.worstMs = *std::max_element(cpu.begin(), cpu.end()) * 1e3;
    out.medianMs = percentileMs(cpu, 0.5);
    out.p99Ms = percentileMs(cpu, 0.99);
    out.ok = true;
    return out;
}

void BossDeathWith2000Bullets(benchmark::State& state, bool driverDrawsNothing) {
    DeathFigures f;
    for (auto _ : state) f = measureWhereAsked<DeathFigures>(driverDrawsNothing, BossDeath);
    if (!f.ok) {
        state.SkipWithError(f.error);
        return;
    }
    state.counters["death_frame_ms"] = f.deathFrameMs;
    state.counters["after_median_ms"] = f.medianMs;
    state.counters["after_p99_ms"] = f.p99Ms;
    state.counters["worst_ms"] = f.worstMs;
    state.counters["enemy_bullets"] = f.bullets;
    state.counters["coins_made"] = f.coins;
}

// The ordinary area with the most enemy bullets on screen on average.
Figures Densest() {
    Figures best;
    for (const char* id : kOrdinaryAreas) {
        Figures f = Play(id, false, false);
        if (!f.ok) return f;
        if (!best.ok || f.meanBullets > best.meanBullets) best = f;
    }
    return best;
}

Figures Measure(const char* areaId, bool boss, bool driverDrawsNothing) {
    return measureWhereAsked<Figures>(driverDrawsNothing,
                                      [areaId, boss] { return Play(areaId, true, boss); });
}

Figures FindDensest() {
    return measureWhereAsked<Figures>(true, Densest);
}

void Report(benchmark::State& state, const Figures& f) {
    if (!f.ok) {
        state.SkipWithError(f.error);
        return;
    }
    state.SetLabel(f.area);
    state.counters["cpu_median_ms"] = f.cpuMedian;
    state.counters["cpu_p99_ms"] = f.cpuP99;
    state.counters["wall_median_ms"] = f.wallMedian;
    state.counters["enemy_bullets_mean"] = f.meanBullets;
    state.counters["enemy_bullets_max"] = f.maxBullets;
    state.counters["frames"] = f.frames;
}

void DensestArea(benchmark::State& state, bool driverDrawsNothing) {
    Figures f;
    for (auto _ : state) {
        const Figures densest = FindDensest();
        f = densest.ok ? Measure(densest.area, false, driverDrawsNothing) : densest;
    }
    Report(state, f);
}

void Boss(benchmark::State& state, bool driverDrawsNothing) {
    Figures f;
    for (auto _ : state) f = Measure("s1_frigate", true, driverDrawsNothing);
    Report(state, f);
    state.counters["cleared"] = f.cleared ? 1 : 0;
}

void BM_Stage1DensestArea_DriverDrawsNothing(benchmark::State& state) {
    DensestArea(state, true);
}
BENCHMARK(BM_Stage1DensestArea_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stage1Boss_DriverDrawsNothing(benchmark::State& state) {
    Boss(state, true);
}
BENCHMARK(BM_Stage1Boss_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stage1BossDeath2000Bullets_DriverDrawsNothing(benchmark::State& state) {
    BossDeathWith2000Bullets(state, true);
}
BENCHMARK(BM_Stage1BossDeath2000Bullets_DriverDrawsNothing)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stage1DensestArea_SoftwareGL(benchmark::State& state) {
    DensestArea(state, false);
}
BENCHMARK(BM_Stage1DensestArea_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stage1Boss_SoftwareGL(benchmark::State& state) {
    Boss(state, false);
}
BENCHMARK(BM_Stage1Boss_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Stage1BossDeath2000Bullets_SoftwareGL(benchmark::State& state) {
    BossDeathWith2000Bullets(state, false);
}
BENCHMARK(BM_Stage1BossDeath2000Bullets_SoftwareGL)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
