#pragma once
// Tags and physics layers: the sides of the game are told apart by these alone.
#include <cstdint>
#include <string_view>

namespace game {

struct TagNames {
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view Enemy = "Enemy";
    static constexpr std::string_view Wall = "Wall";
    // Enemy bullets (grazes, the barrier).
    static constexpr std::string_view Bullet = "Bullet";
    // The camera's view area; a bullet leaving it is removed.
    static constexpr std::string_view MainCamera = "MainCamera";
    static constexpr std::string_view GameController = "GameController";
    static constexpr std::string_view Default = "Default";
    // Not hit by the player's weapons (enemies before they come into view, bosses appearing).
    static constexpr std::string_view Untagged = "Untagged";
};

// The layers content/physics.json names, by number. A query on layer L uses the mask 1 << L.
struct Layers {
    static constexpr int32_t Player = 10;
    static constexpr int32_t Enemy = 11;
    static constexpr int32_t PlayerBullet = 12;
    static constexpr int32_t EnemyBullet = 13;
    static constexpr int32_t Pickup = 14;
    static constexpr int32_t CameraArea = 15;  // the camera's view, which bullets leave by
};

}  // namespace game
