#pragma once
// Tags and physics layers as the projectiles use them. The run core owns the names; this
// header is the one place that follows it.
#include <cstdint>
#include <string_view>

namespace game::sides {

inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kEnemyTag = "Enemy";
inline constexpr std::string_view kWallTag = "Wall";
inline constexpr std::string_view kMainCameraTag = "MainCamera";
inline constexpr std::string_view kGameControllerTag = "GameController";

inline constexpr int kPlayerLayer = 10;
inline constexpr int kEnemyLayer = 11;
inline constexpr int kPlayerBulletLayer = 12;
inline constexpr int kEnemyBulletLayer = 13;

// A query on layer L uses the mask 1 << L.
constexpr uint32_t maskOf(int layer) {
    return 1u << layer;
}
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

}  // namespace game::sides
