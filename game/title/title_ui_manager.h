#pragma once
// The title scene's panels: every frame exactly the panel of TitleManager's selectedMenu shows,
// the tab bar with it for the five tab menus, and the content of every panel is refreshed from
// the run in memory, the save record and the session's choices. Each panel's widgets and logic
// are a record of their own here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/core/game_mode.h"
#include "game/persistence/play_data.h"
#include "game/title/title_manager.h"

namespace game {

struct Tip;
struct PowerUp;
class IconButton;
class RankingNode;
class LeaderboardUI;
class ReplayListUI;

class TitleUIManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "TitleUIManager";
    using Menu = TitleManager::Menu;
    using ButtonRef = engine::Ref<engine::ui::Button>;
    using TextRef = engine::Ref<engine::ui::Text>;
    using ImageRef = engine::Ref<engine::ui::Image>;

    // The widget that gets the keyboard's and the gamepad's focus when a menu opens (a button,
    // or a slider: Settings opens on its first). This is the desktop build: Home focuses
    // button_home_pc.
    struct FirstButtons {
        using FocusRef = engine::Ref<engine::ui::Selectable>;
        FocusRef button_home_pc, button_home_mobile, button_help, button_settings, button_information,
            button_playerSelect, button_customGame, button_howToPlay, button_tips, button_collection,
            button_credits, button_statistics, button_ranking, button_rankingSelect, button_leaderboard,
            button_modeSelect, button_result, button_replays, button_practice;
        void SelectFirstButton(Menu menu, engine::World& world) const;
        static void describe(engine::Fields<FirstButtons>& f);
    };

    struct PlayerSelectUI {
        ImageRef playerImage;
        TextRef typeText, spText, infoText, typeNumberText, gameModeText;
        ButtonRef startButton, lockedButton;
        const engine::Sprite* lockedIcon = nullptr;
        // ShipName (display_text.h): "Type-A" to "Type-F" and "Unknown" for ships 0 to 6, "Null"
        // for any other index.
        static std::string GetPlayerName(int32_t selectedPlayer);
        void Refresh(TitleManager& titleManager);
        static void describe(engine::Fields<PlayerSelectUI>& f);
    };

    struct CustomGameUI {
        TextRef difficultyText;
        engine::Ref<engine::ui::TextField> seedInputField;
        // The field's text as a seed: digits only, as a 32-bit number; nothing otherwise.
        static std::optional<int32_t> ReadSeed(const std::string& text);
        void Refresh(engine::World& world);
        void NextGameMode(engine::World& world);
        void PreviousGameMode(engine::World& world);
        static void describe(engine::Fields<CustomGameUI>& f);
    };

    struct ResultUI {
        TextRef resultText, playerTypeText, gameModeText, seedText;
        std::vector<ImageRef> powerUpIcons;
        void SetUI(engine::World& world);
        static void describe(engine::Fields<ResultUI>& f);
    };

    struct CollectionUI {
        TextRef itemNameText, itemInfoText;
        std::vector<engine::Ref<IconButton>> itemButtons;
        const engine::Sprite* lockedIcon = nullptr;
        void Init(TitleManager& titleManager);
        void SelectPowerUp(const PowerUp* p, engine::World& world);
        void Refresh(TitleManager& titleManager);
        const PowerUp* SelectedPowerUp() const { return selectedPowerUp; }
        static void describe(engine::Fields<CollectionUI>& f);

    private:
        const PowerUp* selectedPowerUp = nullptr;
        std::vector<engine::Ref<engine::ui::Graphic>> buttonImages;  // the buttons' highlights
    };

    struct TipsUI {
        std::vector<const Tip*> tips;
        TextRef tipNameText, tipInfoText, tipNumberText;
        void Refresh(engine::World& world);
        void NextTips();
        void PreviousTips();
        int32_t Index() const { return tipIndex; }
        static void describe(engine::Fields<TipsUI>& f);

    private:
        int32_t tipIndex = 0;
    };

    struct HowToPlayUI {
        std::vector<const Tip*> tutorials;
        TextRef infoText, numberText;
        ImageRef tutorialImage;
        void Refresh(engine::World& world);
        void NextTips();
        void PreviousTips();
        int32_t Index() const { return tutorialIndex; }
        static void describe(engine::Fields<HowToPlayUI>& f);

    private:
        int32_t tutorialIndex = 0;
    };

    struct StatisticsUI {
        TextRef statisticsText;
        // Seven lines, each ending in "\n": play time, runs played, runs cleared, power-ups,
        // items, enemies, bosses.
        static std::string StatisticsText(const PlayData& play);
        void Refresh(engine::World& world);
        static void describe(engine::Fields<StatisticsUI>& f);
    };

    struct RankingUI {
        std::vector<engine::Ref<RankingNode>> rankingNodes;
        TextRef modeText;
        GameMode selectedMode = GameMode::Normal;
        void Refresh();
        void ChangeGameMode(bool next);
        static void describe(engine::Fields<RankingUI>& f);
    };

    FirstButtons firstButtons;
    PlayerSelectUI playerSelectUI;
    CustomGameUI customGameUI;
    ResultUI resultUI;
    CollectionUI collectionUI;
    TipsUI tipsUI;
    HowToPlayUI howToPlayUI;
    StatisticsUI statisticsUI;
    RankingUI rankingUI;
    engine::Ref<LeaderboardUI> leaderboardUI;
    engine::Ref<ReplayListUI> replayListUI;  // the replay list's panel
    engine::EntityRef panel_touchScreen, panel_home, panel_settings, panel_playerSelect, panel_customGame,
        panel_result, panel_help, panel_collection, panel_tips, panel_howToPlay, panel_information,
        panel_statistics, panel_credits, panel_rankingSelect, panel_ranking, panel_leaderboard,
        panel_modeSelect, panel_replays, panel_practice;
    engine::EntityRef panel_tab;
    ButtonRef button_home, button_help, button_settings, button_rankingSelect, button_information;
    engine::Ref<engine::ui::Canvas> raycaster;  // its hit test lets the pointer reach the widgets
    engine::EntityRef homeButtons_mobile, homeButtons_pc;
    TextRef versionText;
    engine::Ref<engine::ScreenFade> fadePanel;

    // Exactly the panel of the menu shown is active; the tab bar with the five tab menus.
    void SetPanelsActive();
    // No pointer or touch reaches the title's widgets (while a run is being started).
    void BlockRaycast();
    // The panel entity of a menu (none for one without).
    engine::Entity* PanelOf(Menu menu) const;

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<TitleUIManager>& f);

private:
    TitleManager* titleManager = nullptr;
};

}  // namespace game
