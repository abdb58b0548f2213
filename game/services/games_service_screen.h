#pragma once
// The local games service's own screens, drawn over the title as a phone's service draws its
// own: the best scores of each leaderboard (left and right go between the three modes' boards
// and then the daily boards, newest first) and the achievements with the date each was
// unlocked. While one shows it takes the input: up
// and down scroll, back (Escape, the gamepad's east button) or its close button close it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class GamesServiceScreen : public engine::Component {
public:
    static constexpr const char* kTypeName = "GamesServiceScreen";

    struct AchievementName {
        std::string id;
        std::string name_en;
        std::string name_jp;
        static void describe(engine::Fields<AchievementName>& f);
    };

    engine::EntityRef panel;  // shown while a screen is open
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::ScrollView> list;
    engine::Ref<engine::ui::RectTransform> listContent;
    engine::Ref<engine::ui::Text> rowTemplate;  // one line of the list, cloned for each
    engine::Ref<engine::ui::Button> closeButton, previousButton, nextButton;
    std::vector<AchievementName> achievements;  // every achievement of the game, in order
    float scrollStep = 0.1f;                    // of the list's length, per up or down

    void ShowLeaderboards();
    void ShowAchievements();
    void Close();
    bool IsShowing() const { return page != Page::None; }
    bool ShowsLeaderboards() const { return page == Page::Leaderboards; }
    // Steps between the boards, round in both directions.
    void ChangeBoard(int32_t by);
    int32_t Board() const { return board; }
    // The boards shown, in order: Normal's, Hard's, Endless's, then each daily board that holds
    // a score, the latest date first.
    std::vector<std::string> Boards() const;

    // The lines the screens show: "1. 12,345  Type-A  Seed 123456  2024-03-05 14:07" for each
    // kept score of the board (by its place in Boards()), best first; "★ name  date" or
    // "☆ name" for each achievement.
    std::vector<std::string> LeaderboardLines(int32_t board) const;
    std::vector<std::string> AchievementLines() const;

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<GamesServiceScreen>& f);

private:
    enum class Page { None, Leaderboards, Achievements };
    void Open(Page shown);
    void Refresh();

    Page page = Page::None;
    int32_t board = 0;                                // the board shown, in Boards()
    engine::Ref<engine::ui::Selectable> returnFocus;  // the title's widget focused before
    std::vector<engine::Ref<engine::ui::Text>> rows;
};

}  // namespace game
