/*
 * Declares the button component, the actions it can name and the text names of those actions. An
 * action is stored as its number, and that number serves as the index both into the names below
 * and into the handler table beside Click. The order of the enumerators is therefore shared by
 * three lists, which have to change together.
 */
#pragma once
// What a title button does when clicked, as content: a list of calls on the title manager (or
// its settings and key configuration pages), run in order, for example
//   {"type": "TitleButton", "calls": [{"action": "SelectCustomMode", "value": 0},
//                                     {"action": "SelectGameMode", "value": 1},
//                                     {"action": "OpenPlayerSelect"}]}
// `value` is the number a call takes (0 is false), `text` the address OpenURL opens.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

// Holds nothing but its list of calls; the menu and the choices for the next run live in the title
// manager and the session.
class TitleButton : public engine::Component {
public:
    static constexpr const char* kTypeName = "TitleButton";
    // Values count up from 0 without gaps, as indexing by them requires. Inserting an action in
    // the middle shifts those after it, so content that writes actions as numbers would then mean
    // other ones; adding at the end avoids that.
    enum class Action : int32_t {
        OpenHome,
        OpenSettings,
        OpenHelp,
        OpenRankingSelect,
        OpenInformation,
        OpenPlayerSelect,
        OpenCustomGame,
        OpenModeSelect,
        OpenTips,
        OpenCollection,
        OpenHowToPlay,
        OpenCredits,
        OpenStatistics,
        OpenRanking,
        // Shows the leaderboard manager's screen and does not switch to the title's Leaderboard
        // menu.
        OpenLeaderboard,
        ShowAchievements,
        BackFromPlayerSelect,
        // A value of 3 leaves the mode as it was.
        SelectGameMode,
        SelectCustomMode,
        SelectPlayer,
        // The sign of the value gives the direction and its size the number of steps: -2 goes two
        // ships back, 0 does nothing. MoveTips, MoveTutorial and MoveGameMode read their value the
        // same way.
        MoveSelectPlayer,
        NextCustomize,
        PreviousCustomize,
        // A value other than 0 asks for the next mode's ranking, 0 for the previous one.
        ChangeRanking,
        MoveTips,
        MoveTutorial,
        MoveGameMode,
        StartGame,
        // The one action that reads the call's text.
        OpenURL,
        QuitGame,
        OpenBasicSetting,
        OpenControlSetting,
        SetDefault,
        ChangeBloomEffect,
        ChangeLanguage,
        WaitForInput,
        ResetConfig,
        ShareResault,
        OpenDefaultConfirmation,
        CloseDefaultConfirmation,
        ChangeHitboxDisplay,
        ChangeScreenShake,
    };
    struct Call {
        // A default-built call is a real one: OpenHome clears the chosen seed, practice and daily
        // run, and saves.
        Action action = Action::OpenHome;
        int32_t value = 0;
        std::string text;
        static void describe(engine::Fields<Call>& f);
    };
    // Order matters, and the same action may appear more than once; Click runs it each time.
    std::vector<Call> calls;

    // Public, so other code can trigger the calls without a Button.
    void Click();
    void onCreated() override;
    static void describe(engine::Fields<TitleButton>& f);
};

}  // namespace game

template <>
struct engine::EnumNames<game::TitleButton::Action> {
    // Position i names the action with value i. The check beside the handler table compares the
    // number of names but not their spelling or order, so a swapped pair here would go unnoticed
    // by it.
    static constexpr const char* names[] = {"OpenHome",
                                            "OpenSettings",
                                            "OpenHelp",
                                            "OpenRankingSelect",
                                            "OpenInformation",
                                            "OpenPlayerSelect",
                                            "OpenCustomGame",
                                            "OpenModeSelect",
                                            "OpenTips",
                                            "OpenCollection",
                                            "OpenHowToPlay",
                                            "OpenCredits",
                                            "OpenStatistics",
                                            "OpenRanking",
                                            "OpenLeaderboard",
                                            "ShowAchievements",
                                            "BackFromPlayerSelect",
                                            "SelectGameMode",
                                            "SelectCustomMode",
                                            "SelectPlayer",
                                            "MoveSelectPlayer",
                                            "NextCustomize",
                                            "PreviousCustomize",
                                            "ChangeRanking",
                                            "MoveTips",
                                            "MoveTutorial",
                                            "MoveGameMode",
                                            "StartGame",
                                            "OpenURL",
                                            "QuitGame",
                                            "OpenBasicSetting",
                                            "OpenControlSetting",
                                            "SetDefault",
                                            "ChangeBloomEffect",
                                            "ChangeLanguage",
                                            "WaitForInput",
                                            "ResetConfig",
                                            "ShareResault",
                                            "OpenDefaultConfirmation",
                                            "CloseDefaultConfirmation",
                                            "ChangeHitboxDisplay",
                                            "ChangeScreenShake"};
};
