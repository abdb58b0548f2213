// The collection panel: one icon button per power-up of the catalogue, the found ones with
// their icons, and the name and description of the one selected.
#include "game/core/power_up.h"
#include "game/core/session.h"
#include "game/powerups/power_up_manager.h"
#include "game/title/icon_button.h"
#include "game/title/title_ui_manager.h"

namespace game {

namespace {

// The catalogue in its authored order, copied on each call; without a power-up manager it is
// empty, and the panel then shows no entries.
std::vector<const PowerUp*> Catalogue(const TitleManager& titleManager) {
    const PowerUpManager* manager = titleManager.powerUpManager.get();
    return manager ? manager->allPowerUps : std::vector<const PowerUp*>{};
}

}  // namespace

void TitleUIManager::CollectionUI::describe(engine::Fields<CollectionUI>& f) {
    f.field("itemNameText", &CollectionUI::itemNameText);
    f.field("itemInfoText", &CollectionUI::itemInfoText);
    f.field("itemButtons", &CollectionUI::itemButtons);
    f.field("lockedIcon", &CollectionUI::lockedIcon);
}

// Matches button i to catalogue entry i, sets its picture and click handler, then selects the
// first entry and gives the first button the focus. It can run again: the highlight list is
// emptied and each handler replaced.
void TitleUIManager::CollectionUI::Init(TitleManager& titleManager) {
    engine::World& world = titleManager.world();
    const std::vector<const PowerUp*> all = Catalogue(titleManager);
    const SaveData& save = Session::Of(world).activeData;
    buttonImages.clear();
    for (size_t i = 0; i < itemButtons.size(); ++i) {
        IconButton* item = itemButtons[i].get();
        if (!item) continue;
        bool inCatalogue = i < all.size();
        // Buttons past the end of the catalogue are hidden, and they lose their handler below
        // before the loop moves on.
        item->entity().setActive(inCatalogue);
        engine::ui::Button* button = item->button.get();
        if (button) {
            button->onClick = nullptr;
            // The graphic that Refresh shows or hides as the selection mark: the button's target
            // graphic, or else the graphic on the button's own entity.
            engine::ui::Graphic* highlight = button->targetGraphic
                                                 ? button->targetGraphic.get()
                                                 : button->entity().getComponent<engine::ui::Graphic>();
            buttonImages.emplace_back(highlight);
        }
        if (!inCatalogue) continue;
        const PowerUp* p = all[i];
        bool found = p && save.HasPowerUp(p->id);
        if (engine::ui::Image* icon = item->icon.get()) {
            icon->sprite = found ? p->icon : lockedIcon;
            // With neither an icon nor a locked icon to show, the image is switched off rather
            // than left on without a sprite.
            icon->setEnabled(icon->sprite != nullptr);
        }
        // The handler holds the entry, this panel and the world by address, so all three must live
        // as long as it can be clicked.
        if (button) button->onClick = [this, p, &world] { SelectPowerUp(p, world); };
    }
    // An empty catalogue selects null, which puts the question marks in both texts.
    SelectPowerUp(all.empty() ? nullptr : all[0], world);
    auto* events = engine::ui::EventSystem::current(world);
    if (events && !itemButtons.empty() && itemButtons[0] && itemButtons[0]->button)
        events->setSelected(itemButtons[0]->button.get());
}

// An entry not yet found can be selected too: its name and description stay hidden behind question
// marks, but it is remembered, so Refresh still highlights it.
void TitleUIManager::CollectionUI::SelectPowerUp(const PowerUp* p, engine::World& world) {
    bool found = p && Session::Of(world).activeData.HasPowerUp(p->id);
    if (itemNameText) itemNameText->text = found ? p->info.GetText(world).name : "???";
    if (itemInfoText) itemInfoText->text = found ? p->info.GetText(world).info : "????????????";
    selectedPowerUp = p;
}

void TitleUIManager::CollectionUI::Refresh(TitleManager& titleManager) {
    engine::World& world = titleManager.world();
    const std::vector<const PowerUp*> all = Catalogue(titleManager);
    auto* events = engine::ui::EventSystem::current(world);
    engine::Entity* focused = events ? events->selectedEntity() : nullptr;
    for (size_t i = 0; i < buttonImages.size() && i < all.size(); ++i) {
        // The highlight is shown through its opacity alone, so the graphic stays enabled and its
        // colour is kept.
        if (engine::ui::Graphic* highlight = buttonImages[i].get())
            highlight->color.a = all[i] == selectedPowerUp ? 1 : 0;
        // Moving the focus by keys selects what it lands on; the highlight follows next frame.
        if (i < itemButtons.size() && itemButtons[i] && focused == &itemButtons[i]->entity())
            SelectPowerUp(all[i], world);
    }
}

}  // namespace game
