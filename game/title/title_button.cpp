#include "game/title/title_button.h"

#include "game/services/leader_board_manager.h"
#include "game/services/share_manager.h"
#include "game/title/key_config_manager.h"
#include "game/title/settings_manager.h"
#include "game/title/title_manager.h"

namespace game {

void TitleButton::Call::describe(engine::Fields<Call>& f) {
    f.field("action", &Call::action);
    f.field("value", &Call::value);
    f.field("text", &Call::text);
}

void TitleButton::describe(engine::Fields<TitleButton>& f) {
    f.field("calls", &TitleButton::calls);
}

void TitleButton::onCreated() {
    if (auto* button = entity().getComponent<engine::ui::Button>()) button->onClick = [this] { Click(); };
}

void TitleButton::Click() {
    TitleManager* title = TitleManager::FindTitleManager(world());
    if (!title) return;
    SettingsManager* settings = title->settingsManager.get();
    KeyConfigManager* keys = title->keyConfigManager.get();
    for (const Call& call : calls) {
        const int32_t v = call.value;
        switch (call.action) {
            case Action::OpenHome:
                title->OpenHome();
                break;
            case Action::OpenSettings:
                title->OpenSettings();
                break;
            case Action::OpenHelp:
                title->OpenHelp();
                break;
            case Action::OpenRankingSelect:
                title->OpenRankingSelect();
                break;
            case Action::OpenInformation:
                title->OpenInformation();
                break;
            case Action::OpenPlayerSelect:
                title->OpenPlayerSelect();
                break;
            case Action::OpenCustomGame:
                title->OpenCustomGame();
                break;
            case Action::OpenModeSelect:
                title->OpenModeSelect();
                break;
            case Action::OpenTips:
                title->OpenTips();
                break;
            case Action::OpenCollection:
                title->OpenCollection();
                break;
            case Action::OpenHowToPlay:
                title->OpenHowToPlay();
                break;
            case Action::OpenCredits:
                title->OpenCredits();
                break;
            case Action::OpenStatistics:
                title->OpenStatistics();
                break;
            case Action::OpenRanking:
                title->OpenRanking();
                break;
            case Action::OpenLeaderboard:
                title->OpenLeaderboard();
                break;
            case Action::ShowAchievements:
                if (title->leaderboardManager) title->leaderboardManager->ShowAchievements();
                break;
            case Action::BackFromPlayerSelect:
                title->BackFromPlayerSelect();
                break;
            case Action::SelectGameMode:
                title->SelectGameMode(v);
                break;
            case Action::SelectCustomMode:
                title->SelectCustomMode(v != 0);
                break;
            case Action::SelectPlayer:
                title->SelectPlayer(v);
                break;
            case Action::MoveSelectPlayer:
                title->MoveSelectPlayer(v);
                break;
            case Action::NextCustomize:
                title->NextCustomize();
                break;
            case Action::PreviousCustomize:
                title->PreviousCustomize();
                break;
            case Action::ChangeRanking:
                title->ChangeRanking(v != 0);
                break;
            case Action::MoveTips:
                title->MoveTips(v);
                break;
            case Action::MoveTutorial:
                title->MoveTutorial(v);
                break;
            case Action::MoveGameMode:
                title->MoveGameMode(v);
                break;
            case Action::StartGame:
                title->StartGame();
                break;
            case Action::OpenURL:
                title->OpenURL(call.text);
                break;
            case Action::QuitGame:
                title->QuitGame();
                break;
            case Action::OpenBasicSetting:
                if (settings) settings->OpenBasicSetting();
                break;
            case Action::OpenControlSetting:
                if (settings) settings->OpenControlSetting();
                break;
            case Action::SetDefault:
                if (settings) settings->SetDefault();
                break;
            case Action::ChangeBloomEffect:
                if (settings) settings->ChangeBloomEffect();
                break;
            case Action::ChangeLanguage:
                if (settings) settings->ChangeLanguage();
                break;
            case Action::WaitForInput:
                if (keys) keys->WaitForInput(v);
                break;
            case Action::ResetConfig:
                if (keys) keys->ResetConfig();
                break;
            case Action::ShareResault:
                if (title->shareManager) title->shareManager->ShareResault();
                break;
            case Action::OpenDefaultConfirmation:
                if (settings) settings->OpenDefaultConfirmation();
                break;
            case Action::CloseDefaultConfirmation:
                if (settings) settings->CloseDefaultConfirmation();
                break;
        }
    }
}

}  // namespace game
