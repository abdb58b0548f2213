/*
 * Lists the replays in the data folder as buttons that start them. Fill gathers the listings,
 * grows a pool of rows cloned from the template, and shows as many as there are listings. Row i
 * always stands for listings[i], and both the texts and the clicks depend on that shared index.
 * onUpdate rewrites only the texts, so a language change or a newly found problem shows at once,
 * while new or removed files wait for the next Fill.
 */
#include "game/title/replay_list_ui.h"

#include <map>

#include "game/core/daily_run.h"
#include "game/core/display_text.h"
#include "game/core/tips.h"
#include "game/title/scroll_input.h"
#include "game/title/title_manager.h"

namespace game {

void ReplayListUI::describe(engine::Fields<ReplayListUI>& f) {
    f.field("openButton", &ReplayListUI::openButton);
    f.field("backButton", &ReplayListUI::backButton);
    f.field("listContent", &ReplayListUI::listContent);
    f.field("rowTemplate", &ReplayListUI::rowTemplate);
    f.field("emptyText", &ReplayListUI::emptyText);
    f.field("scrollInput", &ReplayListUI::scrollInput);
    f.field("maxRows", &ReplayListUI::maxRows);
}

void ReplayListUI::onCreated() {
    if (openButton)
        openButton->onClick = [this] {
            if (TitleManager* title = TitleManager::FindTitleManager(world())) title->OpenReplays();
        };
    if (backButton)
        backButton->onClick = [this] {
            if (TitleManager* title = TitleManager::FindTitleManager(world())) title->OpenInformation();
        };
    // The template is only a pattern for Fill to clone and is not a row itself.
    if (rowTemplate) rowTemplate->entity().setActive(false);
}

// A problem met while watching comes first, because the listing's own flags date from the last
// Fill. Missing is tested before damaged, since a file that is not there cannot be read either.
const TwoLanguageText& ReplayListUI::StateOf(const ReplayListing& listing, const Session& session,
                                             const ReplayTexts& texts) {
    if (auto it = session.replayProblems.find(listing.name); it != session.replayProblems.end()) {
        switch (it->second) {
            case Session::ReplayProblem::Missing:
                return texts.missing;
            case Session::ReplayProblem::Damaged:
                return texts.damaged;
            case Session::ReplayProblem::Diverges:
                return texts.diverges;
        }
    }
    if (!listing.found) return texts.missing;
    if (!listing.readable) return texts.damaged;
    return texts.watch;
}

// Two lines: date, mode, ship and seed above; score, length and state below. A negative ship or
// seed is left out, while an unknown score or length keeps its place as dashes.
std::string ReplayListUI::RowText(const ReplayListing& l, const std::string& state, const ReplayTexts& texts,
                                  Language language) {
    std::string mode = GameModeName(l.mode);
    // The order decides when several apply: the sandbox hides all else, and practice goes before
    // daily and daily before custom.
    if (l.scene == "Sandbox")
        mode = "Sandbox";
    else if (l.practiceStage >= 0)
        mode = texts.practice.In(language) + " " +
               Filled(texts.stage.In(language), "n", std::to_string(l.practiceStage + 1)) + " (" + mode + ")";
    else if (!l.daily.empty())
        mode = texts.daily.In(language) + " " + DailyDateText(l.daily);
    else if (l.custom)
        mode = texts.custom.In(language) + " (" + mode + ")";
    // A replay nothing tells of any more is named by its file.
    std::string first = ReplayDate(l.name) + "   " + (l.ship >= 0 || l.readable ? mode : l.name);
    if (l.ship >= 0) first += "   " + ShipName(l.ship);
    if (l.seed >= 0) first += "   Seed " + std::to_string(l.seed);
    // A score of 0 is a real score here and is shown as a number.
    std::string second = l.score >= 0 ? GroupedNumber(l.score) : "---";
    second += "   " + (l.seconds > 0 ? ReplayClock(l.seconds) : std::string("-:--"));
    second += "   " + state;
    return first + "\n" + second;
}

void ReplayListUI::Fill() {
    const Session& session = Session::Of(world());
    const auto* folder = world().service<engine::DataFolder>();
    // What watching found missing stays listed too, though nothing names it now.
    std::map<std::string, ReplayListing> named = NamedReplays(session.activeData, session.gamesService);
    // try_emplace leaves an entry that is already named as it is, so its known details are not
    // replaced by this bare one.
    for (const auto& [name, problem] : session.replayProblems)
        named.try_emplace(name, ReplayListing{.name = name, .found = false, .readable = false});
    // Without a data folder the list is empty and the empty text shows.
    listings = folder ? ListReplays(*folder, named) : std::vector<ReplayListing>();
    if (listings.size() > static_cast<size_t>(std::max(0, maxRows)))
        listings.resize(static_cast<size_t>(maxRows));
    // Enough rows for the list; those past its end wait hidden.
    while (rowTemplate && listContent && rows.size() < listings.size()) {
        engine::CloneDef def;
        def.parent = &listContent->transform();
        engine::Entity& row = world().clone(rowTemplate->entity(), def);
        engine::ui::Button* button = row.getComponent<engine::ui::Button>();
        // Taken before the row is added, so it is the index the row is about to get.
        const size_t index = rows.size();
        // The handler keeps the index and not the name, because a later Fill may put another
        // replay in this row. The bounds check covers a list that has since become shorter.
        if (button)
            button->onClick = [this, index] {
                TitleManager* title = TitleManager::FindTitleManager(world());
                if (title && index < listings.size()) title->Watch(listings[index].name);
            };
        // Added even when the clone has no button; the pool still grows, so the loop ends, and
        // later code skips the null.
        rows.emplace_back(button);
    }
    // Clones come from a hidden template, so this is also what makes new rows visible.
    for (size_t i = 0; i < rows.size(); ++i)
        if (engine::ui::Button* row = rows[i].get()) row->entity().setActive(i < listings.size());
    // The order matters: texts first, so the layout works with this list's contents, then the
    // layout, and last the scroll input, which collects the buttons and snaps to the first.
    onUpdate();
    if (listContent) engine::ui::updateLayout(listContent->entity());
    if (scrollInput) {
        scrollInput->SetChildButtons();
        // There is no first button to snap to in an empty list.
        if (scrollInput->ChildButtonCount() > 0) scrollInput->SnapTo(0);
    }
}

void ReplayListUI::FocusFirstRow() {
    auto* events = engine::ui::EventSystem::current(world());
    // The listings are tested as well as the rows, because after an empty Fill the pool may still
    // hold hidden rows.
    if (events && !listings.empty() && !rows.empty() && rows.front()) events->setSelected(rows.front().get());
}

void ReplayListUI::onUpdate() {
    const Session& session = Session::Of(world());
    const ReplayTexts& texts = ReplayTexts::Of(world());
    const Language language = CurrentLanguage(world());
    // Stops at the shorter of the two: hidden rows have no listing, and without a template there
    // may be fewer rows than listings.
    for (size_t i = 0; i < rows.size() && i < listings.size(); ++i) {
        engine::ui::Button* row = rows[i].get();
        engine::ui::Text* text = row ? row->entity().getComponentInChildren<engine::ui::Text>() : nullptr;
        if (text)
            text->text =
                RowText(listings[i], StateOf(listings[i], session, texts).In(language), texts, language);
    }
    if (emptyText) {
        emptyText->entity().setActive(listings.empty());
        emptyText->text = texts.noReplays.In(language);
    }
}

}  // namespace game
