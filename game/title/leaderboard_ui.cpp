/*
 * Names the leaderboard widgets' members for the engine's field tables and writes one entry into a
 * row. A text that is not set is skipped, so a row can leave out any of its three.
 */
#include "game/title/leaderboard_ui.h"

#include "game/core/display_text.h"

namespace game {

void LeaderboardUINode::describe(engine::Fields<LeaderboardUINode>& f) {
    f.field("nameText", &LeaderboardUINode::nameText);
    f.field("rankText", &LeaderboardUINode::rankText);
    f.field("scoreText", &LeaderboardUINode::scoreText);
}

// The rank is written just as given, with no offset added, so the caller passes the number to be
// read.
void LeaderboardUINode::SetText(const std::string& name, int32_t rank, int64_t score) {
    if (nameText) nameText->text = name;
    if (rankText) rankText->text = std::to_string(rank);
    if (scoreText) scoreText->text = GroupedNumber(score);
}

void LeaderboardUI::describe(engine::Fields<LeaderboardUI>& f) {
    f.field("selectedLeaderboard", &LeaderboardUI::selectedLeaderboard);
    f.field("leaderboardType", &LeaderboardUI::leaderboardType);
    f.field("content", &LeaderboardUI::content);
    f.field("nodeTemplate", &LeaderboardUI::nodeTemplate);
    f.field("playerScoreNode", &LeaderboardUI::playerScoreNode);
    f.field("typeText", &LeaderboardUI::typeText);
    f.field("modeText", &LeaderboardUI::modeText);
}

}  // namespace game
