#include "game/run_summary.h"

#include <nlohmann/json.hpp>

#include "game/core/game_manager.h"
#include "game/core/power_up.h"
#include "game/core/score_manager.h"
#include "game/core/session.h"
#include "game/enemies/boss_controller.h"
#include "game/enemies/stage_generator.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"
#include "game/projectiles/object_pool.h"

namespace game {

namespace {

const char* StateName(GameManager::State state) {
    switch (state) {
        case GameManager::State::Playing:
            return "Playing";
        case GameManager::State::Paused:
            return "Paused";
        case GameManager::State::TapToStart:
            return "TapToStart";
        case GameManager::State::GameOver:
            return "GameOver";
        case GameManager::State::Confirmation:
            return "Confirmation";
    }
    return "";
}

}  // namespace

void SummarizeRun(engine::World& world, engine::Json& summary) {
    GameManager* controller = GameManager::FindGameManager(world);
    const Session& session = Session::Of(world);
    const RunData* run = session.activeRunData.get();
    summary["state"] = controller ? engine::Json(StateName(controller->state)) : engine::Json();
    summary["mode"] = run ? engine::Json(engine::EnumNames<GameMode>::names[static_cast<int>(run->gameMode)])
                          : engine::Json();
    summary["stageIndex"] = session.stageIndex;
    summary["loop"] = session.loop;
    summary["score"] = run ? run->totalScore : 0;
    ScoreManager* score = controller ? controller->scoreManager.get() : nullptr;
    summary["multiplier"] = score ? score->Multipliar : 1.0f;
    summary["hits"] = score ? score->Hit : 0;
    summary["grazes"] = score ? score->Graze : 0;
    summary["coins"] = score ? score->Coin : 0;
    summary["seed"] = session.seed;
    summary["stock"] = run ? run->stock : 0;
    PlayerController* ship = controller ? controller->player.get() : nullptr;
    if (ship) {
        engine::Vec3 p = ship->transform().position();
        summary["ship"] = {{"active", ship->entity().activeSelf()}, {"x", p.x}, {"y", p.y}};
    } else {
        summary["ship"] = nullptr;
    }
    summary["playerType"] = run ? run->playerType : session.selectedPlayer;
    engine::Json taken = engine::Json::array();
    if (run)
        for (const PowerUp* p : run->collectedPowerUpList)
            if (p) taken.push_back(p->id);
    summary["powerUps"] = taken;
    if (ship) {
        const SpecialWeapon& sp = ship->sp;
        const auto& kinds = engine::EnumNames<SPType>::names;
        const auto kind = static_cast<size_t>(sp.type);
        summary["sp"] = {{"type", kind < std::size(kinds) ? kinds[kind] : "Unknown"},
                         {"stock", sp.stock},
                         {"gauge", sp.gauge}};
    } else {
        summary["sp"] = nullptr;
    }
    ObjectPool* pool = controller ? controller->objectPool.get() : nullptr;
    summary["bullets"] = pool ? pool->ActiveBulletCount() : 0;

    // The stage: the area under way (its index in the stage), the enemies it brought that are
    // still there, the boss's hit points while one is in the scene, and the stages cleared.
    const StageGenerator* stage = controller ? controller->stageGenerator() : nullptr;
    summary["area"] = stage && stage->waveCounter > 0 ? engine::Json(stage->waveCounter - 1) : engine::Json();
    summary["enemies"] = stage ? stage->GetAllEnemies().size() : 0;
    summary["boss"] = nullptr;
    for (engine::Entity* root : world.roots())
        if (const auto* boss = root->getComponentInChildren<BossController>())
            if (boss->aircraft) {
                summary["boss"] = boss->aircraft->HP;
                break;
            }
    summary["cleared"] = run ? run->stagesCleared : 0;
    // An author's run (--stage, --invulnerable) counts for nothing.
    summary["counted"] = run ? engine::Json(run->CountsForRecords()) : engine::Json();
    // Percent of the usual pace: below 100 for a practice or custom game at a slower speed.
    summary["gameSpeed"] = run ? engine::Json(run->gameSpeed) : engine::Json();
    // A run the title posts to the leaderboards: ended by a game over or the final clear (the
    // title holds a run only once it has ended), not given up, and ranked.
    const bool ended =
        run && (run->isCleared || !controller || controller->state == GameManager::State::GameOver);
    summary["ranked"] = ended && !run->quit && run->IsRanked();
    // A daily run's date ("YYYYMMDD"; it played that date's seed): ranked on that day's board.
    summary["daily"] = run && !run->daily.empty() ? engine::Json(run->daily) : engine::Json();
}

}  // namespace game
