#pragma once
// Plays one stage: draws the order of its ordinary areas from the run's stage dice, puts the
// item area in the middle and a boss area last, clones each area's sections on the area's
// clock, keeps the list of the enemies those sections brought, and waits for them or for time
// before it moves on. It does not clear the stage (the boss does that when it dies); it only
// stops once its last area is over.
//
// It stays switched off from its first frame until the run controller starts its stage. Its
// clocks count scaled frame time and stand still while the game is frozen:
//   counter_1  the area's running time, not counted while a section waits to be cloned
//   counter_2  the section clock, compared with the area's cycle
//   counter_3  seconds since the area began or the last cloning (against startDelay)
//   counter_4  seconds since the area ended (against endDelay)
#include <cstdint>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/tips.h"

namespace game {

class Aircraft;
class GameManager;
class Stage;
struct StageArea;

class StageGenerator : public engine::Component {
public:
    static constexpr const char* kTypeName = "StageGenerator";
    static void describe(engine::Fields<StageGenerator>& f);
    // Enough ordinary areas for `waves`, a boss area, the item area: a stage that cannot
    // reach its boss is refused when content loads.
    static void checkContent(const StageGenerator& generator);

    // Where the stage is, in both languages, for its caption (the name; info unused).
    Tips place;
    int32_t waves = 10;           // areas in the stage, the item and boss areas included
    float firstSectionDelay = 2;  // seconds the first section comes after the first area's startDelay
    std::vector<const StageArea*> stageAreas;       // ordinary: each used at most once a stage
    std::vector<const StageArea*> stageAreas_boss;  // one is drawn for the last area
    const StageArea* stageArea_item = nullptr;      // in the middle of the stage
    std::vector<const StageArea*> stageAreaList;    // ordinary areas not used yet this stage
    int32_t rank = 1;                               // authored; nothing reads it
    float counter_1 = 0, counter_2 = 0, counter_3 = 0, counter_4 = 0;
    int32_t waveCounter = 0;                           // areas begun in this stage
    int32_t stageAreaCounter = 0;                      // the next section of the current area
    bool willInstantiateStage = false;                 // a section is waiting to be cloned
    bool willNextArea = false;                         // the area has ended; the next comes after endDelay
    bool isCoolTime = false;                           // nothing uses it
    bool isBoss = false;                               // the boss area has been chosen
    bool isCleared = false;                            // nothing uses it
    const StageArea* instantiatedStageArea = nullptr;  // the current area
    engine::Ref<Stage> instantiatedStage;              // the last section cloned
    std::vector<engine::Ref<Aircraft>> enemiesList;    // of the cloned sections, still there and active
    GameManager* gameManager = nullptr;

    // Starts the stage afresh and switches the generator on.
    void StartStage();
    void ResetStage();
    // Chooses and begins the next area, or switches off after the last while the ship lives.
    void NextStageArea();
    // Asks for the area's next section, or ends the area.
    void WillInstantiateStage();
    // Clones the section asked for, in place of the last one.
    void InstantiateStageArea();
    std::vector<Aircraft*> GetAllEnemies() const;
    void WillNextStageArea() { willNextArea = true; }
    Stage* InstantiateStage(const Stage& stageTemplate);
    void AddEnemy(Aircraft* enemy);

    void onStarted() override;
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    bool started_ = false;  // StartStage ran: the first frame must not switch it off again
};

}  // namespace game
