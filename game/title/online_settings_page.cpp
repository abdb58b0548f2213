/*
 * Shows the saved address and name in two text fields and writes them back while the page is open.
 * Open fills the fields from the session's record before the panel shows; from then on each update
 * takes the fields into the record and rebuilds the status line from what is typed. The record and
 * the fields can differ: an unusable entry stays visible in its field while the record holds an
 * empty string.
 */
#include "game/title/online_settings_page.h"

#include "game/core/session.h"
#include "game/player/input_assistant.h"

namespace game {

namespace {

OnlineSettings& Settings(const engine::World& world) {
    return Session::Of(world).activeData.onlineSettings;
}

// Does nothing without an event system or a widget, so callers pass references that may be unset.
void Focus(const engine::World& world, engine::ui::Selectable* widget) {
    if (auto* events = engine::ui::EventSystem::current(world); events && widget) events->setSelected(widget);
}

}  // namespace

void OnlineSettingsPage::describe(engine::Fields<OnlineSettingsPage>& f) {
    f.field("panel", &OnlineSettingsPage::panel);
    f.field("openButton", &OnlineSettingsPage::openButton);
    f.field("closeButton", &OnlineSettingsPage::closeButton);
    f.field("addressField", &OnlineSettingsPage::addressField);
    f.field("nameField", &OnlineSettingsPage::nameField);
    f.field("statusText", &OnlineSettingsPage::statusText);
}

void OnlineSettingsPage::onCreated() {
    if (openButton) openButton->onClick = [this] { Open(); };
    if (closeButton) closeButton->onClick = [this] { Close(); };
    if (panel) panel->setActive(false);
}

void OnlineSettingsPage::Open() {
    if (!panel) return;
    const OnlineSettings& s = Settings(world());
    // The fields must be filled before the panel is active: once it is, onUpdate writes them to
    // the record, and old text would replace the saved values.
    if (addressField) addressField->text = s.address;
    if (nameField) nameField->text = s.playerName;
    panel->setActive(true);
    Focus(world(), addressField.get());
}

void OnlineSettingsPage::Close() {
    // onDisabled calls this as well; without the check, leaving a page that was never opened would
    // pull the focus to the open button.
    if (!IsOpen()) return;
    panel->setActive(false);
    Focus(world(), openButton.get());
}

bool OnlineSettingsPage::IsOpen() const {
    return panel && panel->activeSelf();
}

void OnlineSettingsPage::TakeFields() {
    OnlineSettings& s = Settings(world());
    // What cannot be used is not kept: sending stays off until both can.
    if (addressField) {
        const std::string& typed = addressField->text;
        // Each field is judged by itself, so a bad address does not cost a good name.
        s.address = OnlineSettings::AddressProblem(typed).empty() ? typed : std::string();
    }
    if (nameField) {
        const std::string& typed = nameField->text;
        s.playerName = OnlineSettings::NameProblem(typed).empty() ? typed : std::string();
    }
}

// Reads the fields, not the record, because the record has already lost an unusable entry and
// could not tell it from an empty one. The first problem wins: no address, then a bad address,
// then a bad name.
std::string OnlineSettingsPage::Status() const {
    const std::string address = addressField ? addressField->text : std::string();
    const std::string name = nameField ? nameField->text : std::string();
    const bool english = Session::Of(world()).activeData.gameSettings.language == Language::English;
    if (address.empty())
        return english ? "No address: nothing leaves this computer."
                       : "アドレスなし：このコンピューターからは何も送られません。";
    if (!OnlineSettings::AddressProblem(address).empty())
        return english ? "This address cannot be used: https, or http on this computer only."
                       : "このアドレスは使えません（https、またはこのコンピューター上の http のみ）。";
    if (!OnlineSettings::NameProblem(name).empty())
        return english ? "A name is 1 to 16 characters, none of them control characters."
                       : "名前は制御文字を含まない1〜16文字です。";
    return english ? "Each ranked run's replay is sent to this leaderboard as " + name + "."
                   : "ランキング対象のプレイのリプレイを「" + name + "」としてこのランキングに送ります。";
}

void OnlineSettingsPage::onUpdate() {
    if (!IsOpen()) return;
    const bool editing = (addressField && addressField->editing()) || (nameField && nameField->editing());
    // While a field is being edited, back does not close the page.
    if (!editing && InputAssistant(world()).WasBackButtonPressedThisFrame()) {
        Close();
        return;
    }
    TakeFields();
    if (statusText) statusText->text = Status();
}

}  // namespace game
