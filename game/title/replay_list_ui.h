#pragma once
// The replay list, under Information: every replay in the folder and every one a ranking or a
// board names, newest first (the newest maxRows of them), one row each with its date, mode,
// ship, seed, score and length, and what watching it would do: "Watch", or that it is
// missing, damaged or no longer plays as recorded. A row's button watches it. The list is
// read when the panel opens; the rows' words follow what watching finds out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/core/replay_library.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"

namespace game {

class ScrollInput;

class ReplayListUI : public engine::Component {
public:
    static constexpr const char* kTypeName = "ReplayListUI";

    engine::Ref<engine::ui::Button> openButton;  // on the Information panel: opens the list
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::RectTransform> listContent;
    engine::Ref<engine::ui::Button> rowTemplate;  // a button with its Text in a child
    engine::Ref<engine::ui::Text> emptyText;      // shown while the list is empty
    engine::Ref<ScrollInput> scrollInput;         // keeps the focused row in view
    int32_t maxRows = 100;

    // Reads the folder and the names again.
    void Fill();
    // Keys and the gamepad start on the newest row (on Back when there is none).
    void FocusFirstRow();
    const std::vector<ReplayListing>& Listings() const { return listings; }
    // What a row says: "2024-03-05 14:07  Normal  Type-A  Seed 123456" and, below,
    // "12,345  3:25  Watch".
    static std::string RowText(const ReplayListing& listing, const std::string& state,
                               const ReplayTexts& texts, Language language);
    // "Watch", or why it cannot be: what watching found, else what the list found.
    static const TwoLanguageText& StateOf(const ReplayListing& listing, const Session& session,
                                          const ReplayTexts& texts);

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<ReplayListUI>& f);

private:
    std::vector<ReplayListing> listings;
    std::vector<engine::Ref<engine::ui::Button>> rows;
};

}  // namespace game
