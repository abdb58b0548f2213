/*
 * Looks the menu's number up in the table of names; a missing title manager counts as the number
 * just past the last name, giving null.
 */
#include "game/title/title_summary.h"

#include <nlohmann/json.hpp>

#include "game/title/title_manager.h"

namespace game {

void SummarizeTitle(engine::World& world, engine::Json& summary) {
    const TitleManager* title = TitleManager::FindTitleManager(world);
    const auto& names = engine::EnumNames<TitleManager::Menu>::names;
    auto menu = title ? static_cast<size_t>(title->selectedMenu) : std::size(names);
    summary["menu"] = menu < std::size(names) ? engine::Json(names[menu]) : engine::Json();
}

}  // namespace game
