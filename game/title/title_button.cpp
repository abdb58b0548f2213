/*
 * Turns a click on a title button into calls on the scene's TitleManager. When the component is
 * created it hooks itself to the Button on its own entity. A click then looks up the manager and
 * goes through the calls in their listed order, using each action's number as a position in the
 * table of handlers. Some handlers call the manager itself, others go through it to the settings,
 * key configuration, leaderboard or share manager. A compile-time check keeps the table, the enum
 * and the enum's names in step, so a new action has to be added to all three.
 */
#include "game/title/title_button.h"

#include <iterator>

#include "game/services/leader_board_manager.h"
#include "game/services/share_manager.h"
#include "game/title/key_config_manager.h"
#include "game/title/settings_manager.h"
#include "game/title/title_manager.h"

namespace game {

// The strings are the keys that content writes for a call, so renaming one here also means
// changing the content that uses it.
void TitleButton::Call::describe(engine::Fields<Call>& f) {
    f.field("action", &Call::action);
    f.field("value", &Call::value);
    f.field("text", &Call::text);
}

void TitleButton::describe(engine::Fields<TitleButton>& f) {
    f.field("calls", &TitleButton::calls);
}

void TitleButton::onCreated() {
    // The lambda holds a bare this, so the component has to live as long as the button can fire.
    // The assignment replaces a handler that was set on the button earlier. On an entity without a
    // Button nothing is hooked, though Click can still be called directly.
    if (auto* button = entity().getComponent<engine::ui::Button>()) button->onClick = [this] { Click(); };
}

namespace {

using Call = TitleButton::Call;
using A = TitleButton::Action;

// What an action does with its call's value or text. Pages a title may lack (settings, key
// configuration, leaderboards, sharing) are skipped when it has none.
struct ActionEntry {
    // Read by the compile-time check alone; Click picks an entry by its position and never
    // compares this field.
    A action;
    // A plain function pointer keeps the table constexpr. The lambdas therefore capture nothing,
    // and all they need has to arrive through title and call.
    void (*run)(TitleManager& title, const Call& call);
};

// An entry's position must equal its enum value: SelectGameMode is 17, so it stands eighteenth.
// Handlers that take a flag turn the number into a bool with != 0, so 2 and -1 count as true just
// as 1 does.
constexpr ActionEntry kActions[] = {
    {A::OpenHome, [](TitleManager& t, const Call&) { t.OpenHome(); }},
    {A::OpenSettings, [](TitleManager& t, const Call&) { t.OpenSettings(); }},
    {A::OpenHelp, [](TitleManager& t, const Call&) { t.OpenHelp(); }},
    {A::OpenRankingSelect, [](TitleManager& t, const Call&) { t.OpenRankingSelect(); }},
    {A::OpenInformation, [](TitleManager& t, const Call&) { t.OpenInformation(); }},
    {A::OpenPlayerSelect, [](TitleManager& t, const Call&) { t.OpenPlayerSelect(); }},
    {A::OpenCustomGame, [](TitleManager& t, const Call&) { t.OpenCustomGame(); }},
    {A::OpenModeSelect, [](TitleManager& t, const Call&) { t.OpenModeSelect(); }},
    {A::OpenTips, [](TitleManager& t, const Call&) { t.OpenTips(); }},
    {A::OpenCollection, [](TitleManager& t, const Call&) { t.OpenCollection(); }},
    {A::OpenHowToPlay, [](TitleManager& t, const Call&) { t.OpenHowToPlay(); }},
    {A::OpenCredits, [](TitleManager& t, const Call&) { t.OpenCredits(); }},
    {A::OpenStatistics, [](TitleManager& t, const Call&) { t.OpenStatistics(); }},
    {A::OpenRanking, [](TitleManager& t, const Call&) { t.OpenRanking(); }},
    {A::OpenLeaderboard, [](TitleManager& t, const Call&) { t.OpenLeaderboard(); }},
    {A::ShowAchievements,
     [](TitleManager& t, const Call&) {
         if (t.leaderboardManager) t.leaderboardManager->ShowAchievements();
     }},
    {A::BackFromPlayerSelect, [](TitleManager& t, const Call&) { t.BackFromPlayerSelect(); }},
    {A::SelectGameMode, [](TitleManager& t, const Call& c) { t.SelectGameMode(c.value); }},
    {A::SelectCustomMode, [](TitleManager& t, const Call& c) { t.SelectCustomMode(c.value != 0); }},
    {A::SelectPlayer, [](TitleManager& t, const Call& c) { t.SelectPlayer(c.value); }},
    {A::MoveSelectPlayer, [](TitleManager& t, const Call& c) { t.MoveSelectPlayer(c.value); }},
    {A::NextCustomize, [](TitleManager& t, const Call&) { t.NextCustomize(); }},
    {A::PreviousCustomize, [](TitleManager& t, const Call&) { t.PreviousCustomize(); }},
    {A::ChangeRanking, [](TitleManager& t, const Call& c) { t.ChangeRanking(c.value != 0); }},
    {A::MoveTips, [](TitleManager& t, const Call& c) { t.MoveTips(c.value); }},
    {A::MoveTutorial, [](TitleManager& t, const Call& c) { t.MoveTutorial(c.value); }},
    {A::MoveGameMode, [](TitleManager& t, const Call& c) { t.MoveGameMode(c.value); }},
    {A::StartGame, [](TitleManager& t, const Call&) { t.StartGame(); }},
    {A::OpenURL, [](TitleManager& t, const Call& c) { t.OpenURL(c.text); }},
    {A::QuitGame, [](TitleManager& t, const Call&) { t.QuitGame(); }},
    {A::OpenBasicSetting,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->OpenBasicSetting();
     }},
    {A::OpenControlSetting,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->OpenControlSetting();
     }},
    {A::SetDefault,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->SetDefault();
     }},
    {A::ChangeBloomEffect,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->ChangeBloomEffect();
     }},
    {A::ChangeLanguage,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->ChangeLanguage();
     }},
    {A::WaitForInput,
     [](TitleManager& t, const Call& c) {
         if (t.keyConfigManager) t.keyConfigManager->WaitForInput(c.value);
     }},
    {A::ResetConfig,
     [](TitleManager& t, const Call&) {
         if (t.keyConfigManager) t.keyConfigManager->ResetConfig();
     }},
    {A::ShareResault,
     [](TitleManager& t, const Call&) {
         if (t.shareManager) t.shareManager->ShareResault();
     }},
    {A::OpenDefaultConfirmation,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->OpenDefaultConfirmation();
     }},
    {A::CloseDefaultConfirmation,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->CloseDefaultConfirmation();
     }},
    {A::ChangeHitboxDisplay,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->ChangeHitboxDisplay();
     }},
    {A::ChangeScreenShake,
     [](TitleManager& t, const Call&) {
         if (t.settingsManager) t.settingsManager->ChangeScreenShake();
     }},
};

// Compares the entry count with the number of names first, which catches an action that has a name
// but no handler. Then each entry must carry the value of its own position: with OpenHelp (2) and
// OpenRankingSelect (3) swapped, the loop stops at i = 2, where it finds 3.
constexpr bool OneEntryPerActionInOrder() {
    if (std::size(kActions) != std::size(engine::EnumNames<A>::names)) return false;
    for (size_t i = 0; i < std::size(kActions); ++i)
        if (static_cast<size_t>(kActions[i].action) != i) return false;
    return true;
}
static_assert(OneEntryPerActionInOrder(), "kActions is indexed by action: one entry each, in order");

}  // namespace

// The manager is looked up on each click instead of being stored, so the button keeps no pointer
// to it. Without a manager the whole list is dropped.
void TitleButton::Click() {
    TitleManager* title = TitleManager::FindTitleManager(world());
    if (!title) return;
    // The calls run one after the other within the same click, so a later one sees what an earlier
    // one chose: a mode has to be selected before the call that opens the ship choice.
    for (const Call& call : calls) {
        // Content may write an action as a number: one past the table does nothing.
        const auto index = static_cast<size_t>(call.action);
        // A negative action is caught by the same test, since -1 becomes a huge number when
        // converted to size_t. The remaining calls of the list still run.
        if (index < std::size(kActions)) kActions[index].run(*title, call);
    }
}

}  // namespace game
