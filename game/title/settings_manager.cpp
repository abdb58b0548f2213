/*
 * Edits the settings held in the session's save record. SetPanel loads the stored values into the
 * sliders, and from then on onUpdate copies the sliders back into the record each frame, so
 * whatever else changes those values has to call SetPanel before the next update. The switches
 * flip the record directly, and onUpdate rewrites their captions from it. The page in view is
 * decided by settingMenu alone: the Open methods set it, and ShowPages turns it into active
 * panels, again on each update.
 */
#include "game/title/settings_manager.h"

#include "engine/input/input.h"
#include "game/core/session.h"
#include "game/player/input_assistant.h"

namespace game {

namespace {

// A reference into the session's own record, not a copy: what is written through it is the setting
// itself. The const world does not prevent that.
GameSettings& Settings(const engine::World& world) {
    return Session::Of(world).activeData.gameSettings;
}

}  // namespace

void SettingsManager::describe(engine::Fields<SettingsManager>& f) {
    f.field("panel_basic", &SettingsManager::panel_basic);
    f.field("panel_control", &SettingsManager::panel_control);
    f.field("slider_bgm", &SettingsManager::slider_bgm);
    f.field("slider_se", &SettingsManager::slider_se);
    f.field("slider_moveInsensity", &SettingsManager::slider_moveInsensity);
    f.field("bloomEffectText", &SettingsManager::bloomEffectText);
    f.field("defaultButton", &SettingsManager::defaultButton);
    f.field("controlButton", &SettingsManager::controlButton);
    f.field("keyButton", &SettingsManager::keyButton);
    f.field("languageButton", &SettingsManager::languageButton);
    f.field("languageText", &SettingsManager::languageText);
    f.field("settingMenu", &SettingsManager::settingMenu);
    f.field("panel_defaultConfirmation", &SettingsManager::panel_defaultConfirmation);
    f.field("defaultCancelButton", &SettingsManager::defaultCancelButton);
    f.field("hitboxText", &SettingsManager::hitboxText);
    f.field("screenShakeText", &SettingsManager::screenShakeText);
    f.field("panel_keyboard", &SettingsManager::panel_keyboard);
    f.field("panel_access", &SettingsManager::panel_access);
    f.field("keyboardSettingButton", &SettingsManager::keyboardSettingButton);
    f.field("accessSettingButton", &SettingsManager::accessSettingButton);
    f.field("keyboardFirstButton", &SettingsManager::keyboardFirstButton);
    f.field("accessFirstButton", &SettingsManager::accessFirstButton);
}

// The sliders take the stored values here, ahead of the first onUpdate; otherwise that update
// would write the widgets' own starting values over the player's settings.
void SettingsManager::onCreated() {
    SetPanel();
    if (keyboardSettingButton) keyboardSettingButton->onClick = [this] { OpenKeyboardSetting(); };
    if (accessSettingButton) accessSettingButton->onClick = [this] { OpenAccessSetting(); };
}

bool SettingsManager::GamepadConnected() const {
    return engine::input(world()).gamepadConnected();
}

namespace {

// Does nothing without an event system or a widget, so callers may pass the pointer of a reference
// that was never set.
void Focus(const engine::World& world, engine::ui::Selectable* widget) {
    if (auto* events = engine::ui::EventSystem::current(world); events && widget) events->setSelected(widget);
}

}  // namespace

void SettingsManager::OpenBasicSetting() {
    // Back from a page of its own, the focus goes to the button that opened it.
    engine::ui::Selectable* first = settingMenu == SettingMenu::Keyboard ? keyboardSettingButton.get()
                                    : settingMenu == SettingMenu::Access ? accessSettingButton.get()
                                                                         : nullptr;
    // Changed only after `first` has been picked from the page being left; the other way round
    // `first` would always be null. From the control page it is null anyway, and the focus goes to
    // the music slider.
    settingMenu = SettingMenu::Basic;
    if (first) ShowPages();  // the page shows now, so its button can take the focus
    Focus(world(), first ? first : slider_bgm.get());
}

void SettingsManager::OpenControlSetting() {
    OpenPage(SettingMenu::Control, keyButton.get());
}

void SettingsManager::OpenKeyboardSetting() {
    OpenPage(SettingMenu::Keyboard, keyboardFirstButton.get());
}

void SettingsManager::OpenAccessSetting() {
    OpenPage(SettingMenu::Access, accessFirstButton.get());
}

void SettingsManager::OpenPage(SettingMenu menu, engine::ui::Selectable* first) {
    // Set ahead of ShowPages, which reads it to decide which panel is active.
    settingMenu = menu;
    // The page shows now, so its first button can take the focus.
    ShowPages();
    Focus(world(), first);
}

void SettingsManager::SetPanel() {
    const GameSettings& s = Settings(world());
    for (engine::ui::Slider* volume : {slider_bgm.get(), slider_se.get()}) {
        if (!volume) continue;
        volume->minValue = GameSettings::kMinVolume;
        volume->maxValue = GameSettings::kMaxVolume;
    }
    if (slider_bgm) slider_bgm->setValueWithoutNotify(s.bgmVolume);
    if (slider_se) slider_se->setValueWithoutNotify(s.seVolume);
    // This slider runs at ten times the setting: a sensitivity of 1.5 stands at 15, and onUpdate
    // divides by 10 to get 1.5 back. The range is scaled alike, so a change to the factor has to
    // be made here and in onUpdate together.
    if (engine::ui::Slider* sensitivity = slider_moveInsensity.get()) {
        sensitivity->minValue = GameSettings::kMinMoveSensivity * 10;
        sensitivity->maxValue = GameSettings::kMaxMoveSensivity * 10;
        sensitivity->setValueWithoutNotify(s.moveSensivity * 10);
    }
}

// The sliders must follow the record at once: left at their old positions, they would overwrite
// the default volumes and sensitivity at the next onUpdate.
void SettingsManager::SetDefault() {
    Settings(world()).SetDefault();
    SetPanel();
}

void SettingsManager::OpenDefaultConfirmation() {
    if (!panel_defaultConfirmation) return;
    panel_defaultConfirmation->setActive(true);
    Focus(world(), defaultCancelButton.get());
}

void SettingsManager::CloseDefaultConfirmation() {
    // With no question open the focus stays where it is, rather than jumping to defaultButton. The
    // check also covers a panel that is not set, so the next line can use it.
    if (!IsConfirmingDefault()) return;
    panel_defaultConfirmation->setActive(false);
    Focus(world(), defaultButton.get());
}

bool SettingsManager::IsConfirmingDefault() const {
    return panel_defaultConfirmation && panel_defaultConfirmation->activeSelf();
}

// Flips the record only; the "On" or "Off" caption follows at the next onUpdate. The hitbox and
// screen shake switches work the same way.
void SettingsManager::ChangeBloomEffect() {
    bool& bloom = Settings(world()).bloomEffect;
    bloom = !bloom;
}

void SettingsManager::ChangeHitboxDisplay() {
    bool& always = Settings(world()).alwaysShowHitbox;
    always = !always;
}

void SettingsManager::ChangeScreenShake() {
    bool& shake = Settings(world()).screenShake;
    shake = !shake;
}

void SettingsManager::ChangeLanguage() {
    Language& language = Settings(world()).language;
    // Two languages, so one button steps between them: Japanese gives English, and anything else
    // gives Japanese.
    language = language == Language::Japanese ? Language::English : Language::Japanese;
}

void SettingsManager::onEnabled() {
    // A question left open when the panel was left is not asked again.
    if (panel_defaultConfirmation) panel_defaultConfirmation->setActive(false);
    OpenBasicSetting();
    // OpenBasicSetting shows the pages itself only when it comes back from the keyboard or access
    // page; this call covers the other cases.
    ShowPages();  // already in the frame the panel opens
}

// Runs on every update as well as when a page opens, so a gamepad plugged in or pulled out changes
// the buttons and the navigation within a frame.
void SettingsManager::ShowPages() {
    bool pad = GamepadConnected();
    if (languageButton) {
        // Down from the language leads to the control page's button only while it shows.
        languageButton->navigation.down =
            engine::Ref<engine::ui::Selectable>(pad ? controlButton.get() : defaultButton.get());
        // Pulling out the gamepad while its page is open leads back to the basic page. This comes
        // before the panels are switched below, so the same call already shows the right one.
        if (!pad && settingMenu == SettingMenu::Control) settingMenu = SettingMenu::Basic;
    }
    if (controlButton) controlButton->entity().setActive(pad);
    if (panel_basic) panel_basic->setActive(settingMenu == SettingMenu::Basic);
    if (panel_control) panel_control->setActive(settingMenu == SettingMenu::Control);
    if (panel_keyboard) panel_keyboard->setActive(settingMenu == SettingMenu::Keyboard);
    if (panel_access) panel_access->setActive(settingMenu == SettingMenu::Access);
}

void SettingsManager::onUpdate() {
    GameSettings& s = Settings(world());
    // The back button closes the question here and leaves the defaults unapplied.
    if (IsConfirmingDefault() && InputAssistant(world()).WasBackButtonPressedThisFrame())
        CloseDefaultConfirmation();
    ShowPages();
    // From here the sliders are the source and the record the copy. A slider that is not set
    // leaves its setting untouched.
    if (slider_bgm) s.bgmVolume = slider_bgm->value();
    if (slider_se) s.seVolume = slider_se->value();
    if (slider_moveInsensity) s.moveSensivity = slider_moveInsensity->value() / 10;
    if (bloomEffectText) bloomEffectText->text = s.bloomEffect ? "On" : "Off";
    if (hitboxText) hitboxText->text = s.alwaysShowHitbox ? "On" : "Off";
    if (screenShakeText) screenShakeText->text = s.screenShake ? "On" : "Off";
    if (languageText) languageText->text = s.language == Language::Japanese ? "Japanese" : "English";
}

}  // namespace game
