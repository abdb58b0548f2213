#pragma once
// Turns the power-ups a ship has taken into its guns. The status (shot type, counters and
// switches the power-ups raise) only grows during a run; every power-up rewrites every gun
// from it (SetStatus), so replaying the collected power-ups in order on a freshly loaded ship
// rebuilds the same weapons and options. A new run starts from the authored status
// (SetDefaultStatus).
//
// Every frame the manager steers the variable spread, the satellite ring and the lightning
// guns; the ship asks it to fire (Shot, while the shot input is held), to run the damage
// field (DamageField) and to switch the hyper mode (SetIsHyper).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/core/power_up.h"
#include "game/core/shot_type.h"
#include "game/projectiles/object_pool.h"

namespace game {

class Aircraft;
class GameManager;
class Option;
class PlayerController;
class Shooter;

class PlayerStatusManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerStatusManager";
    static void describe(engine::Fields<PlayerStatusManager>& f);
    // A row for every shot type in order, and a variable spread that can widen.
    static void checkContent(const PlayerStatusManager& manager);

    struct PlayerStatus {
        ShotType shotType = ShotType::Normal;
        int32_t shotLine = 0;  // the shot has shotLine + 2 lines
        int32_t shotWay = 0;   // and shotWay + 1 ways per line
        // Options of each kind added when the default status is applied.
        int32_t option_normal = 0, option_missile = 0, option_laser = 0, option_fire = 0, option_railgun = 0,
                option_sharp = 0;
        int32_t option_parallel = 0;  // parallel options switched on
        int32_t field = 0;            // damage-field level
        int32_t homingShot = 0;
        int32_t lightning = 0;     // lightning guns switched on
        int32_t satellite = 0;     // satellite guns switched on
        int32_t barrier = 0;       // barrierHPPerLevel hit points per level
        bool variable = false;     // the spread follows vertical movement
        bool guided = false;       // main-shot bullets steer to targets
        bool lockOn = false;       // parallel options aim at the lock-on target
        bool cloneOption = false;  // parallel options fire the main shot's bullets
        bool powerfulField = false;
        bool enhancedOptions = false;
        bool doubleHomingShot = false;  // four homing bullets a volley instead of two
        bool explosiveHomingShot = false;
        bool highVoltage = false;  // stronger lightning

        // What one power-up of `type` changes in the record (nothing else; nothing for a type
        // the game does not have).
        void PowerUp(PowerUpType type);
        bool operator==(const PlayerStatus&) const = default;
        static void describe(engine::Fields<PlayerStatus>& f);
    };

    // What every gun of the main shot gets from its shot type; content lists one row per
    // ShotType, in order.
    struct ShotRow {
        ShotType shotType = ShotType::Normal;
        ObjectPool::BulletType bulletType = ObjectPool::BulletType::Type1;
        ObjectPool::EffectType shotEffect = ObjectPool::EffectType::None;
        float shotPower = 0;  // world units per second
        float lineSpace = 0;  // world units
        float damage = 0;
        int32_t penetration = 0;
        float splashDamageRange = 0;  // world units
        float spreadPerWay = 0;       // degrees
        float baseCycle = 0;          // seconds
        float range = 10;             // bullet lifetime, seconds
        static void describe(engine::Fields<ShotRow>& f);
    };
    // The numbers of the guns beside the main shot.
    struct GunTuning {
        float laserDamageWide = 1.25f;  // the laser's damage once it has extra ways
        float satelliteRadius = 2;      // world units from the ring's centre
        float fieldDamage = 4, powerfulFieldDamage = 8;
        float lightningDamage = 1.5f, highVoltageDamage = 3;
        float lightningSpacing = 0.25f;                              // world units between lightning guns
        float lightningIdleFan = 12;                                 // degrees between idle lightning guns
        float lightningCastRadius = 0.6f, lightningCastLength = 40;  // world units, the guns' corridor
        float parallelFanStep = 5;                                   // degrees, every second parallel gun
        // The variable spread: world units of climb that add the whole spread once more (above
        // 0), and the factor's limits (the laser's own lower one).
        float variableRate = 1.6f;
        float variableMax = 1.7f, variableMin = 0.15f, variableMinLaser = 0.075f;
        static void describe(engine::Fields<GunTuning>& f);
    };

    struct PlayerShooters {
        // Made with today's rows (Normal, Sharp, Missile, Laser, Railgun, Fire).
        PlayerShooters();

        std::vector<ShotRow> shotRows;
        GunTuning tuning;
        engine::Ref<Shooter> shooter_forward;
        std::vector<engine::Ref<Shooter>> shooters_satellite;  // children of `satelite`
        std::vector<engine::Ref<Shooter>> shooters_field;      // their count caps the enemies hit at once
        engine::Ref<Shooter> shooter_homingShot;
        std::vector<engine::Ref<Shooter>> shooters_lightning;
        std::vector<engine::Ref<Shooter>> shooters_parallelOptions;
        std::vector<engine::EntityRef> parallelOptions;
        engine::EntityRef satelite;  // the ring the satellite guns turn with

        // Rewrites every gun from the status.
        void SetStatus(const PlayerStatus& status, PlayerController& player);
        // Once a frame: the variable spread, the satellite ring, the lightning guns' layout.
        void Update(const PlayerStatus& status, PlayerController& player);
        // Fires the guns once; each keeps its own rhythm.
        void Shot(const PlayerStatus& status, PlayerController& player);
        // Fires a field gun at each enemy within the field's reach, as many as there are guns.
        void DamageField(const PlayerStatus& status, PlayerController& player);
        // Two extra lines on every gun of the ship and of its options while `value`.
        void SetIsHyper(PlayerController& player, bool value);
        void SetTargetTags(std::string_view tag);
        // The field's reach around the ship for a field level, world units.
        static float FieldRadius(int32_t field) { return 2.25f + static_cast<float>(field) * 2.25f; }
        void hashState(engine::StateHash& hash) const;
        static void describe(engine::Fields<PlayerShooters>& f);

    private:
        std::vector<engine::Ref<Aircraft>> lightningTargets;  // one per lightning gun
        engine::Vec2 beforeShooterPosition;                   // the forward gun's, the frame before
        float defaultShotAngle = 0;                           // the spread as SetStatus left it, degrees
        float shotAngleMultipliar = 1;                        // the variable spread's factor now
    };

    // The options a shot type leaves behind when another shot replaces it, and those the
    // option power-ups add.
    struct OptionTemplates {
        engine::Ref<Option> option_Normal, option_Missile, option_Laser, option_Fire, option_Railgun,
            option_Sharp;
        static void describe(engine::Fields<OptionTemplates>& f);
    };

    PlayerStatus playerStatus;
    PlayerShooters playerShooters;
    OptionTemplates optionTemplates;
    int32_t barrierHPPerLevel = 3;  // the barrier's hit points for each barrier power-up
    GameManager* gameManager = nullptr;
    engine::Ref<PlayerController> player;

    // Applies one power-up: an old shot becomes an option, the status changes, an option
    // power-up adds its option, the barrier is refilled, and every gun is rewritten.
    void PowerUp(const game::PowerUp& powerUp);
    // The guns from the authored status, and its options.
    void SetDefaultStatus();

    void onStarted() override;
    void onUpdate() override;
    void hashState(engine::StateHash& hash) const override;

private:
    void FindReferences();
    void AddOption(const engine::Ref<Option>& optionTemplate, int32_t times = 1);
};

}  // namespace game
