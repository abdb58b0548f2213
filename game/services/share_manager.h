#pragma once
// Shares the last run's result: a picture of the screen as it is at that moment, written as
// "ShareImage.png" in the data folder, with a short text. On the desktop the share is the
// clipboard: the text (the mode, the score, the game's address and hashtag) is copied there and a
// notice says where the picture is. ShareResault() serves the share buttons; the component also
// keeps their icons. Scenery for the state hash (it belongs to the title's interface).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sprites.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace game {

class GameManager;
class RunData;

class ShareManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "ShareManager";
    static void describe(engine::Fields<ShareManager>& f);

    // The picture's name in the data folder, as the notice and the players' guide give it.
    static constexpr const char* kImageName = "ShareImage.png";

    const engine::Sprite* icon_ios = nullptr;
    const engine::Sprite* icon_android = nullptr;
    std::vector<engine::Ref<engine::ui::Image>> shareIcons;  // shown with the share symbol
    std::string storeAddress;                                // the game's page, on the address line
    // Unscaled seconds the share waits for the picture to be written before it gives up.
    float captureTimeout = 5;

    // Starts a share: an old picture is deleted, the screen captured, and once the picture
    // exists the text goes out. Another call while one waits starts a second share.
    void ShareResault();

    // "Normal", "Hard", "Endless" or "Custom", then "\nScore " and the score with its
    // thousands grouped: "Hard\nScore 1,234,500".
    static std::string ShareText(const RunData& run);
    // "DL: ", the address, then " \n\n#Quorvane".
    std::string AddressLine() const;

    void onCreated() override;
    void onUpdate() override;
    HashRole hashRole() const override { return HashRole::Scenery; }

private:
    engine::Sequence Share();
    void Notify(const std::string& text) const;
    engine::Ref<GameManager> gameManager;
};

}  // namespace game
