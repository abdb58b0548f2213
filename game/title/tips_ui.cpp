// The tips and the how-to-play pages: one entry at a time, stepped round in both directions.
#include "game/core/tips.h"
#include "game/title/title_ui_manager.h"

namespace game {

namespace {

// The index counts from 0 and the caption from 1: index 0 of 5 pages reads "1/5".
std::string PageNumber(int32_t index, size_t count) {
    return std::to_string(index + 1) + "/" + std::to_string(count);
}

// An empty list returns early, as the remainder by 0 is undefined. The second `+ n` is for
// stepping back, because C++ gives a negative remainder there: from 0 by -1 with 5 entries, -1 + 5
// gives 4, the last one.
void Step(int32_t& index, size_t count, int32_t by) {
    if (count == 0) return;
    int32_t n = static_cast<int32_t>(count);
    index = ((index + by) % n + n) % n;
}

// Null for an index outside the list, so also for an empty one. The sign is tested before the
// cast, which would turn a negative index into a huge one.
const Tip* At(const std::vector<const Tip*>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)]
                                                                  : nullptr;
}

}  // namespace

void TitleUIManager::TipsUI::describe(engine::Fields<TipsUI>& f) {
    f.field("tips", &TipsUI::tips);
    f.field("tipNameText", &TipsUI::tipNameText);
    f.field("tipInfoText", &TipsUI::tipInfoText);
    f.field("tipNumberText", &TipsUI::tipNumberText);
}

void TitleUIManager::TipsUI::Refresh(engine::World& world) {
    const Tip* tip = At(tips, tipIndex);
    // Without an entry the texts keep what they showed.
    if (!tip) return;
    const Tips::TextData& text = tip->tip.GetText(world);
    if (tipNameText) tipNameText->text = text.name;
    if (tipInfoText) tipInfoText->text = text.info;
    if (tipNumberText) tipNumberText->text = PageNumber(tipIndex, tips.size());
}

// Moves the index only; Refresh writes the new entry into the texts.
void TitleUIManager::TipsUI::NextTips() {
    Step(tipIndex, tips.size(), 1);
}

void TitleUIManager::TipsUI::PreviousTips() {
    Step(tipIndex, tips.size(), -1);
}

void TitleUIManager::HowToPlayUI::describe(engine::Fields<HowToPlayUI>& f) {
    f.field("tutorials", &HowToPlayUI::tutorials);
    f.field("infoText", &HowToPlayUI::infoText);
    f.field("numberText", &HowToPlayUI::numberText);
    f.field("tutorialImage", &HowToPlayUI::tutorialImage);
}

// Shows the page's information text, picture and number; the name in its texts is not used here.
void TitleUIManager::HowToPlayUI::Refresh(engine::World& world) {
    const Tip* page = At(tutorials, tutorialIndex);
    if (!page) return;
    if (infoText) infoText->text = page->tip.GetText(world).info;
    if (tutorialImage) tutorialImage->sprite = page->texture;
    if (numberText) numberText->text = PageNumber(tutorialIndex, tutorials.size());
}

void TitleUIManager::HowToPlayUI::NextTips() {
    Step(tutorialIndex, tutorials.size(), 1);
}

void TitleUIManager::HowToPlayUI::PreviousTips() {
    Step(tutorialIndex, tutorials.size(), -1);
}

}  // namespace game
