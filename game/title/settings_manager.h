#pragma once
// The settings panel, on the panel's own entity: music and effect volumes, movement
// sensitivity, bloom, how play is shown (the hit core always, the screen shake) and language
// on the basic page, the gamepad's buttons on the control page (only with a gamepad), the
// keyboard's keys on the keyboard page (KeyboardConfigManager), and the palette, flashing,
// practice speed and text size on the access page (AccessSettings). Everything is written
// straight into the save record's settings, so it
// takes effect at once; the title's next save (Home, or the start of a run) keeps it. The page
// opens with the focus on its first slider, and going back to the first settings is asked
// once more on a question panel of its own (Escape or No closes it).
#include <cstdint>

#include "engine/ui/ui.h"

namespace game {

class SettingsManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "SettingsManager";
    enum class SettingMenu : int32_t { Basic = 0, Control = 1, Keyboard = 2, Access = 3 };

    engine::EntityRef panel_basic, panel_control;
    engine::Ref<engine::ui::Slider> slider_bgm, slider_se, slider_moveInsensity;
    engine::Ref<engine::ui::Text> bloomEffectText;
    engine::Ref<engine::ui::Button> defaultButton, controlButton, keyButton, languageButton;
    engine::Ref<engine::ui::Text> languageText;
    engine::Ref<engine::ui::Text> hitboxText, screenShakeText;  // "On" or "Off"
    SettingMenu settingMenu = SettingMenu::Basic;
    // The question before SetDefault, over the basic page, and its button focused when it
    // opens (No: a second press of Enter must not reset).
    engine::EntityRef panel_defaultConfirmation;
    engine::Ref<engine::ui::Button> defaultCancelButton;
    // The keyboard and access pages, the basic page's buttons that open them, and the button
    // each page gives the focus to when it opens.
    engine::EntityRef panel_keyboard, panel_access;
    engine::Ref<engine::ui::Button> keyboardSettingButton, accessSettingButton;
    engine::Ref<engine::ui::Selectable> keyboardFirstButton, accessFirstButton;

    void OpenBasicSetting();
    void OpenControlSetting();
    void OpenKeyboardSetting();
    void OpenAccessSetting();
    // The sliders from the settings (the sensitivity times 10), with the ranges the save record
    // keeps them in.
    void SetPanel();
    void SetDefault();
    // Shows the question; closing it gives the focus back to defaultButton.
    void OpenDefaultConfirmation();
    void CloseDefaultConfirmation();
    bool IsConfirmingDefault() const;
    void ChangeBloomEffect();
    void ChangeLanguage();
    void ChangeHitboxDisplay();
    void ChangeScreenShake();

    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;
    static void describe(engine::Fields<SettingsManager>& f);

private:
    bool GamepadConnected() const;
    // Which page and buttons show, and where down leads from the language.
    void ShowPages();
    // Shows page `menu` alone and gives `first` the focus.
    void OpenPage(SettingMenu menu, engine::ui::Selectable* first);
};

}  // namespace game
