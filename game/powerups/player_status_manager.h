#pragma once
// Turns the ship's status (shot type, counters and switches the power-ups raise) into its guns:
// SetStatus rewrites every gun's fields from the status; the ship asks it to fire each frame
// the shot input is held. A new run starts from the authored status (SetDefaultStatus).
// Guns are named by the entities that carry their Shooter.
#include <cstdint>
#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "game/player/ship_links.h"

namespace game {

class GameManager;
class PlayerController;

enum class ShotType : int32_t { Normal = 0, Sharp = 1, Missile = 2, Laser = 3, Railgun = 4, Fire = 5 };

class PlayerStatusManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlayerStatusManager";
    static void describe(engine::Fields<PlayerStatusManager>& f);

    struct PlayerStatus {
        ShotType shotType = ShotType::Normal;
        int32_t shotLine = 0;  // the shot has shotLine + 2 lines
        int32_t shotWay = 0;   // and shotWay + 1 ways per line
        int32_t option_normal = 0, option_missile = 0, option_laser = 0, option_fire = 0, option_railgun = 0,
                option_sharp = 0;
        int32_t option_parallel = 0;
        int32_t field = 0;
        int32_t homingShot = 0;
        int32_t lightning = 0;
        int32_t satellite = 0;
        int32_t barrier = 0;  // 3 hit points per level
        bool variable = false;
        bool guided = false;
        bool lockOn = false;
        bool cloneOption = false;
        bool powerfulField = false;
        bool enhancedOptions = false;
        bool doubleHomingShot = false;
        bool explosiveHomingShot = false;
        bool highVoltage = false;
        static void describe(engine::Fields<PlayerStatus>& f);
    };

    struct PlayerShooters {
        engine::EntityRef shooter_forward;
        std::vector<engine::EntityRef> shooters_satellite;
        std::vector<engine::EntityRef> shooters_field;
        engine::EntityRef shooter_homingShot;
        std::vector<engine::EntityRef> shooters_lightning;
        std::vector<engine::EntityRef> shooters_parallelOptions;
        std::vector<engine::EntityRef> parallelOptions;
        engine::EntityRef satelite;

        // Rewrites the main shot from the status.
        void SetStatus(const PlayerStatus& status, PlayerController& player);
        void Shot(const PlayerStatus& status, PlayerController& player);
        void SetTargetTags(std::string_view tag);
        // The main shot's settings for the status; one bullet per line for satellite and
        // parallel-option guns.
        static GunSettings MainShot(const PlayerStatus& status, bool sideGun);
        static void describe(engine::Fields<PlayerShooters>& f);

    private:
        float defaultShotAngle = 0;  // the main shot's spread as SetStatus left it, degrees
    };

    PlayerStatus playerStatus;
    PlayerShooters playerShooters;
    GameManager* gameManager = nullptr;
    engine::Ref<PlayerController> player;

    // The guns from the authored status, for a new run.
    void SetDefaultStatus();

    void onStarted() override;

private:
    void FindReferences();
};

}  // namespace game

template <>
struct engine::EnumNames<game::ShotType> {
    static constexpr const char* names[] = {"Normal", "Sharp", "Missile", "Laser", "Railgun", "Fire"};
};
