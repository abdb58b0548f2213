#pragma once
// The settings' page for the online leaderboard, over the basic page as the reset question is:
// the server's address and the name runs are sent under. What is typed goes into the save
// record's online settings at once when it can be used; while either cannot, sending is off
// and the page says why. The title's next save keeps them.
#include "engine/ui/ui.h"

namespace game {

class OnlineSettingsPage : public engine::Component {
public:
    static constexpr const char* kTypeName = "OnlineSettingsPage";

    engine::EntityRef panel;                     // the page, hidden until opened
    engine::Ref<engine::ui::Button> openButton;  // on the settings panel
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::ui::TextField> addressField, nameField;
    engine::Ref<engine::ui::Text> statusText;

    void Open();
    void Close();
    bool IsOpen() const;
    // What the status line says: where runs go, or why none are sent.
    std::string Status() const;

    void onCreated() override;
    void onDisabled() override { Close(); }
    void onUpdate() override;
    static void describe(engine::Fields<OnlineSettingsPage>& f);

private:
    void TakeFields();
};

}  // namespace game
