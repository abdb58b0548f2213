#pragma once
// The scenes the game loads by name, as content names them (content/scenes/<name>.json). The
// program checks at start that the content has each of them.
#include <array>

namespace game {

inline constexpr const char* kTitleScene = "Title";
inline constexpr const char* kMainScene = "Main";
inline constexpr std::array kLoadedScenes = {kTitleScene, kMainScene};

}  // namespace game
