/*
 * Runs a stage as a small state machine built on two request flags. StartStage resets the progress
 * and chooses the first area. After that, each update that is not frozen checks the section clock,
 * whose ticks raise willInstantiateStage or willNextArea, and a raised flag is acted on once its
 * own delay has passed. Choosing an area asks for its first section at once, so areas and sections
 * chain without further calls from outside.
 */
#include "game/enemies/stage_generator.h"

#include <algorithm>

#include "engine/scene/state_hash.h"
#include "game/core/game_manager.h"
#include "game/core/session.h"
#include "game/enemies/stage.h"
#include "game/enemies/stage_area.h"
#include "game/player/player_controller.h"
#include "game/projectiles/aircraft.h"

namespace game {

namespace {

// Adds the plural s unless n is exactly 1, so 0 gives "0 ordinary areas".
std::string Count(size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

void StageGenerator::describe(engine::Fields<StageGenerator>& f) {
    f.field("place", &StageGenerator::place)
        .field("waves", &StageGenerator::waves)
        .field("stageAreas", &StageGenerator::stageAreas)
        .field("stageAreas_boss", &StageGenerator::stageAreas_boss)
        .field("stageArea_item", &StageGenerator::stageArea_item)
        .field("rank", &StageGenerator::rank)
        .field("firstSectionDelay", &StageGenerator::firstSectionDelay);
}

void StageGenerator::checkContent(const StageGenerator& g) {
    using engine::FieldError;
    if (g.waves < 1) throw FieldError("waves: a stage needs at least 1 area, its boss area");
    // The item and boss areas take two of the waves: 10 waves need 8 ordinary areas. A single wave
    // is the boss area alone.
    const size_t ordinary = g.waves >= 2 ? static_cast<size_t>(g.waves - 2) : 0;
    if (g.stageAreas.size() < ordinary)
        throw FieldError("stageAreas: " + std::to_string(g.waves) + " waves use " +
                         Count(ordinary, "ordinary area") + ", and only " +
                         std::to_string(g.stageAreas.size()) + " are listed");
    for (size_t i = 0; i < g.stageAreas.size(); ++i)
        if (!g.stageAreas[i]) throw FieldError("stageAreas[" + std::to_string(i) + "]: expected an area");
    if (g.stageAreas_boss.empty()) throw FieldError("stageAreas_boss: a stage needs at least one boss area");
    for (size_t i = 0; i < g.stageAreas_boss.size(); ++i) {
        const StageArea* area = g.stageAreas_boss[i];
        const std::string where = "stageAreas_boss[" + std::to_string(i) + "]: ";
        if (!area) throw FieldError(where + "expected an area");
        // WillInstantiateStage would end a mute area, or one without sections and fastForward,
        // before anything was cloned.
        if (area->mute || area->stageTemplates.empty())
            throw FieldError(where + "a boss area needs a section to bring its boss");
    }
    if (g.waves >= 2 && !g.stageArea_item)
        throw FieldError("stageArea_item: a stage of 2 or more waves needs its item area");
}

// StartStage may run before this first frame; started_ keeps the switch-off from undoing it.
void StageGenerator::onStarted() {
    gameManager = GameManager::FindGameManager(world());
    if (!started_) setEnabled(false);
}

void StageGenerator::StartStage() {
    started_ = true;
    ResetStage();
    setEnabled(true);
    NextStageArea();
    // Must follow NextStageArea, which zeroes the counter. With a delay of 2 and a startDelay of
    // 1, the first section comes after 3 counted seconds.
    counter_3 = -firstSectionDelay;
}

void StageGenerator::ResetStage() {
    waveCounter = 0;
    // Only the references are dropped; the enemies themselves are not destroyed.
    enemiesList.clear();
    // NextStageArea erases from this copy, so the authored list stays whole for the next start.
    stageAreaList = stageAreas;
    counter_1 = counter_2 = counter_3 = counter_4 = 0;
    isBoss = false;
    instantiatedStageArea = nullptr;
    stageAreaCounter = 0;
}

// The boss test comes before the item test. With 10 waves, index 4 (9 / 2) is the item area and
// index 9 the boss; with 1 wave both tests match index 0, and the boss must win.
void StageGenerator::NextStageArea() {
    const int32_t w = waveCounter, n = waves;
    if (w >= n) {
        // A missing manager, ship or hull does not hold the stage open; only a hull that is
        // present and not Alive does.
        const PlayerController* ship = gameManager ? gameManager->player.get() : nullptr;
        const Aircraft* hull = ship ? ship->entity().getComponent<Aircraft>() : nullptr;
        // While the ship is lost the last area ends again at each tick, until it is back.
        if (!hull || hull->Alive) setEnabled(false);
        return;
    }
    Session* session = world().service<Session>();
    Dice* dice = session && session->dice_stage ? &*session->dice_stage : nullptr;
    // Without stage dice each draw gives 0, so areas come in their listed order. The item area
    // uses no draw.
    auto draw = [dice](size_t k) { return dice ? dice->Range(0, static_cast<int32_t>(k)) : 0; };
    const StageArea* chosen = nullptr;
    if (w == n - 1) {
        isBoss = true;
        const int32_t i = draw(stageAreas_boss.size());
        if (i >= 0 && static_cast<size_t>(i) < stageAreas_boss.size())
            chosen = stageAreas_boss[static_cast<size_t>(i)];
    } else if (w == (n - 1) / 2) {
        chosen = stageArea_item;
    } else {
        const int32_t i = draw(stageAreaList.size());
        if (i >= 0 && static_cast<size_t>(i) < stageAreaList.size()) {
            chosen = stageAreaList[static_cast<size_t>(i)];
            // Erasing keeps the order of the rest, so the same draws pick the same areas.
            stageAreaList.erase(stageAreaList.begin() + i);
        }
    }
    instantiatedStageArea = chosen;
    counter_1 = counter_2 = counter_3 = counter_4 = 0;
    waveCounter = w + 1;
    stageAreaCounter = 0;
    if (chosen) WillInstantiateStage();
}

void StageGenerator::WillInstantiateStage() {
    const StageArea* area = instantiatedStageArea;
    if (!area) return;
    if (area->mute) {
        willNextArea = true;
        return;
    }
    // The end is noticed on the request after the last section: with 3 sections, the fourth
    // request ends the area or, with fastForward, wraps to section 0.
    if (static_cast<size_t>(stageAreaCounter) >= area->stageTemplates.size()) {
        if (!area->fastForward) {
            willNextArea = true;
            return;
        }
        stageAreaCounter = 0;
    }
    willInstantiateStage = true;
}

void StageGenerator::InstantiateStageArea() {
    const StageArea* area = instantiatedStageArea;
    if (!area || stageAreaCounter < 0 || static_cast<size_t>(stageAreaCounter) >= area->stageTemplates.size())
        return;
    // Destroys the last section's root and whatever still hangs under it; enemies that have
    // detached live on.
    if (Stage* last = instantiatedStage.get()) world().destroy(last->entity());
    Stage* section = InstantiateStage(*area->stageTemplates[static_cast<size_t>(stageAreaCounter)]);
    if (section)
        if (engine::Entity* parent = section->enemiesParent.get())
            for (Aircraft* enemy : parent->getComponentsInChildren<Aircraft>()) AddEnemy(enemy);
    instantiatedStage = section;
    stageAreaCounter += 1;
}

Stage* StageGenerator::InstantiateStage(const Stage& stageTemplate) {
    return world().clone(stageTemplate.entity()).getComponent<Stage>();
}

void StageGenerator::AddEnemy(Aircraft* enemy) {
    if (enemy) enemiesList.emplace_back(enemy);
}

// Skips enemies already gone, but may return ones that went inactive since the last update pruned
// the list.
std::vector<Aircraft*> StageGenerator::GetAllEnemies() const {
    std::vector<Aircraft*> out;
    out.reserve(enemiesList.size());
    for (const auto& enemy : enemiesList)
        if (Aircraft* a = enemy.get()) out.push_back(a);
    return out;
}

void StageGenerator::onUpdate() {
    // Pruned before the freeze test, so the list stays current while time stands still and the
    // waitEnemies tests below see only active enemies.
    std::erase_if(enemiesList,
                  [](const engine::Ref<Aircraft>& e) { return !e || !e->entity().activeInHierarchy(); });
    const engine::Clock& clock = world().clock();
    if (clock.timeScale <= 0 || (gameManager && gameManager->stopTime)) return;
    if (const StageArea* area = instantiatedStageArea) {
        if (counter_2 >= area->cycle) {
            // The tick is used up even when enemies block the request, so another full cycle must
            // then be counted.
            counter_2 = 0;
            if (area->fastForward && counter_1 >= area->fastForwardCount)
                willNextArea = true;
            else if (!(area->waitEnemies && !enemiesList.empty()))
                WillInstantiateStage();
        }
        if (willNextArea && instantiatedStageArea && counter_4 >= instantiatedStageArea->endDelay) {
            willNextArea = false;
            NextStageArea();
        }
        // Reads the member again because NextStageArea may just have replaced the area; the new
        // one's startDelay applies, and a delay of 0 clones in this same frame.
        if (willInstantiateStage && instantiatedStageArea && counter_3 >= instantiatedStageArea->startDelay) {
            willInstantiateStage = false;
            counter_3 = 0;
            InstantiateStageArea();
        }
    }
    const float step = clock.frameDeltaTime;
    // The cycle is counted from the cloning, as counter_3 is, so the longer of the two sets the
    // spacing: cycle 5 with startDelay 2 gives about 5 seconds, cycle 2 with startDelay 5 also
    // about 5.
    if (!willInstantiateStage) {
        counter_1 += step;
        const StageArea* area = instantiatedStageArea;
        if (area && (!area->waitEnemies || enemiesList.empty())) counter_2 += step;
    }
    counter_3 += step;
    // Runs whether or not enemies remain; waitEnemies does not hold endDelay.
    if (willNextArea) counter_4 += step;
}

void StageGenerator::hashState(engine::StateHash& hash) const {
    for (float c : {counter_1, counter_2, counter_3, counter_4}) hash.add(c);
    hash.add(waveCounter);
    hash.add(stageAreaCounter);
    hash.add(willInstantiateStage);
    hash.add(willNextArea);
    hash.add(isBoss);
    // Areas are hashed by name because their addresses can differ between runs of the program.
    hash.add(instantiatedStageArea ? std::string_view(instantiatedStageArea->areaName) : "");
    hash.add(stageAreaList.size());
    for (const StageArea* area : stageAreaList) hash.add(area ? std::string_view(area->areaName) : "");
    hash.add(enemiesList.size());
}

}  // namespace game
