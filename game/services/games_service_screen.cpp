/*
 * Draws the local games service's leaderboards and achievements as lines of text in one shared
 * panel. Both pages go through Open, which remembers the focus, shows the panel and fills it by
 * Refresh; Close undoes this. Refresh turns the current page and board into lines and writes them
 * into a pool of rows cloned at creation. While a page is open, each update holds the focus,
 * handles the keys and refreshes again. The board is kept as an index into Boards(), a list
 * rebuilt on each call, so the index has to be checked against it.
 */
#include "game/services/games_service_screen.h"

#include <algorithm>

#include "game/core/daily_run.h"
#include "game/core/display_text.h"
#include "game/core/replay_texts.h"
#include "game/core/session.h"
#include "game/core/tips.h"
#include "game/player/input_assistant.h"
#include "game/services/leader_board_manager.h"

namespace game {

namespace {

// "2024-03-05T14:07:09" as "2024-03-05 14:07".
std::string ShortDate(const std::string& date) {
    // A date shorter than 16 characters is kept whole by substr, and the size test keeps the look
    // at index 10 within the string.
    std::string d = date.substr(0, 16);
    if (d.size() > 10 && d[10] == 'T') d[10] = ' ';
    return d;
}

}  // namespace

void GamesServiceScreen::AchievementName::describe(engine::Fields<AchievementName>& f) {
    f.field("id", &AchievementName::id);
    f.field("name_en", &AchievementName::name_en);
    f.field("name_jp", &AchievementName::name_jp);
}

void GamesServiceScreen::describe(engine::Fields<GamesServiceScreen>& f) {
    f.field("panel", &GamesServiceScreen::panel);
    f.field("titleText", &GamesServiceScreen::titleText);
    f.field("list", &GamesServiceScreen::list);
    f.field("listContent", &GamesServiceScreen::listContent);
    f.field("rowTemplate", &GamesServiceScreen::rowTemplate);
    f.field("closeButton", &GamesServiceScreen::closeButton);
    f.field("previousButton", &GamesServiceScreen::previousButton);
    f.field("nextButton", &GamesServiceScreen::nextButton);
    f.field("achievements", &GamesServiceScreen::achievements);
    f.field("scrollStep", &GamesServiceScreen::scrollStep);
}

void GamesServiceScreen::onCreated() {
    if (closeButton) closeButton->onClick = [this] { Close(); };
    if (previousButton) previousButton->onClick = [this] { ChangeBoard(-1); };
    if (nextButton) nextButton->onClick = [this] { ChangeBoard(1); };
    // Enough lines for a whole board or every achievement.
    if (rowTemplate && listContent) {
        // The larger of the two counts serves both pages, as they share the rows. Refresh creates
        // no more, so a line beyond this number would not be shown.
        size_t lines = std::max(LocalGamesService::kKeptScores, achievements.size());
        for (size_t i = 0; i < lines; ++i) {
            engine::CloneDef def;
            def.parent = &listContent->transform();
            engine::Entity& row = world().clone(rowTemplate->entity(), def);
            row.setActive(false);
            rows.emplace_back(row.getComponent<engine::ui::Text>());
        }
        // Hidden only after the cloning; the template itself is not among the rows and would
        // otherwise stand in the list as an extra line.
        rowTemplate->entity().setActive(false);
    }
    if (panel) panel->setActive(false);
}

std::vector<std::string> GamesServiceScreen::Boards() const {
    std::vector<std::string> boards;
    // The three mode boards take places 0 to 2 even when they hold no scores. Refresh relies on
    // this when it reads a board index below 3 as a GameMode.
    for (int32_t mode = 0; mode < 3; ++mode) boards.push_back(LeaderBoardManager::IDs::GetID(mode));
    const auto& all = Session::Of(world()).gamesService.leaderboards();
    // Walked from the back for the latest date first: ids end in YYYYMMDD, so their text order is
    // their date order, and daily-20240306 comes before daily-20240305.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->first.starts_with(kDailyBoardPrefix) && !it->second.empty()) boards.push_back(it->first);
    return boards;
}

std::vector<std::string> GamesServiceScreen::LeaderboardLines(int32_t shown) const {
    std::vector<std::string> lines;
    const std::vector<std::string> boards = Boards();
    // A place outside the list gives no lines rather than an error, which also covers a board that
    // has gone since the index was chosen.
    if (shown < 0 || static_cast<size_t>(shown) >= boards.size()) return lines;
    const auto& scores = Session::Of(world()).gamesService.scores(boards[static_cast<size_t>(shown)]);
    for (size_t i = 0; i < scores.size(); ++i) {
        const PostedScore& s = scores[i];
        lines.push_back(std::to_string(i + 1) + ". " + GroupedNumber(s.score) + "  " + ShipName(s.ship) +
                        "  Seed " + std::to_string(s.seed) + "  " + ShortDate(s.date));
    }
    return lines;
}

std::vector<std::string> GamesServiceScreen::AchievementLines() const {
    std::vector<std::string> lines;
    const auto& unlocked = Session::Of(world()).gamesService.achievements();
    bool japanese = CurrentLanguage(world()) == Language::Japanese;
    for (const AchievementName& a : achievements) {
        const std::string& name = japanese ? a.name_jp : a.name_en;
        // The lines follow the screen's own achievement list, not the order of unlocking; an id
        // missing from the unlocked ones gets the hollow star and no date.
        auto it = std::find_if(unlocked.begin(), unlocked.end(),
                               [&](const UnlockedAchievement& u) { return u.id == a.id; });
        lines.push_back(it == unlocked.end() ? "☆ " + name : "★ " + name + "  " + ShortDate(it->date));
    }
    return lines;
}

void GamesServiceScreen::ShowLeaderboards() {
    Open(Page::Leaderboards);
}

void GamesServiceScreen::ShowAchievements() {
    Open(Page::Achievements);
}

void GamesServiceScreen::Open(Page shown) {
    auto* events = engine::ui::EventSystem::current(world());
    // Going from one page straight to the other keeps the focus saved at the first opening; saving
    // again would store a widget of this screen, and Close would hand the focus back to it.
    if (page == Page::None)
        returnFocus = engine::Ref<engine::ui::Selectable>(events ? events->selected() : nullptr);
    page = shown;
    if (panel) panel->setActive(true);
    Refresh();
    // 1 is the top of the list. It is set after Refresh, which has by then filled and laid out the
    // new rows.
    if (list) list->setVerticalNormalizedPosition(1);
    if (events && closeButton) events->setSelected(closeButton.get());
}

void GamesServiceScreen::Close() {
    if (page == Page::None) return;
    page = Page::None;
    if (panel) panel->setActive(false);
    auto* events = engine::ui::EventSystem::current(world());
    if (events) events->setSelected(returnFocus.get());
    returnFocus.reset();
}

void GamesServiceScreen::ChangeBoard(int32_t by) {
    const auto count = static_cast<int32_t>(Boards().size());
    // Adding count before the second modulo is needed because % keeps the sign in C++: from board
    // 0 of 4, a step of -1 gives (-1 + 4) % 4 = 3. The count is at least 3, so the division is
    // valid.
    board = ((board + by) % count + count) % count;
    Refresh();
    if (list) list->setVerticalNormalizedPosition(1);
}

void GamesServiceScreen::Refresh() {
    bool japanese = CurrentLanguage(world()) == Language::Japanese;
    bool boards = page == Page::Leaderboards;
    // A daily board may have gone meanwhile (a newer date pushed it out).
    const std::vector<std::string> ids = Boards();
    // Falling back to 0 always finds a board, since the list has the three modes at least. This
    // must come before ids is indexed.
    if (board >= static_cast<int32_t>(ids.size())) board = 0;
    const std::string& id = ids[static_cast<size_t>(board)];
    std::vector<std::string> lines = boards ? LeaderboardLines(board) : AchievementLines();
    if (boards && lines.empty()) lines.push_back(japanese ? "まだスコアがありません" : "No scores yet");
    // From place 3 on, each id starts with the daily prefix, so cutting that off leaves the date.
    // The name is worked out on the achievements page too, where the title does not use it.
    const std::string name = board < 3 ? GameModeName(static_cast<GameMode>(board))
                                       : ReplayTexts::Of(world()).daily.In(CurrentLanguage(world())) + " " +
                                             DailyDateText(id.substr(kDailyBoardPrefix.size()));
    if (titleText)
        titleText->text = boards ? (japanese ? "リーダーボード: " : "Leaderboard: ") + name
                                 : (japanese ? "実績" : "Achievements");
    for (engine::ui::Button* arrow : {previousButton.get(), nextButton.get()})
        if (arrow) arrow->entity().setActive(boards);
    // Rows beyond the last line are hidden, so a shorter board leaves none of the previous board's
    // text showing.
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::ui::Text* row = rows[i].get();
        if (!row) continue;
        row->entity().setActive(i < lines.size());
        if (i < lines.size()) row->text = lines[i];
    }
    if (listContent) engine::ui::updateLayout(listContent->entity());
}

void GamesServiceScreen::onUpdate() {
    if (page == Page::None) return;
    // The keys stay with the screen: the title's widgets behind it never get the focus.
    if (auto* events = engine::ui::EventSystem::current(world())) {
        engine::ui::Selectable* focused = events->selected();
        // Its own: any widget on the screen (the online board's rows are too).
        bool own = false;
        // Climbs from the focused widget through its parents until it meets the panel. With
        // nothing focused or no panel, own stays false and the close button takes the focus.
        for (const engine::Transform* t = focused ? &focused->transform() : nullptr; t && panel && !own; t = t->parent())
            own = &t->entity() == panel.get();
        if (!own && closeButton) events->setSelected(closeButton.get());
    }
    const InputAssistant input(world());
    if (input.WasBackButtonPressedThisFrame()) {
        Close();
        // Leaving here keeps the board keys and the final Refresh from acting on a page that has
        // just closed.
        return;
    }
    if (page == Page::Leaderboards) {
        if (input.WasLeftButtonPressedThisFrame()) ChangeBoard(-1);
        if (input.WasRightButtonPressedThisFrame()) ChangeBoard(1);
    }
    const engine::InputState& in = engine::input(world());
    // Up and down pressed in the same frame cancel out. With the default step, one press of down
    // moves the list from 1 to 0.9.
    float scroll = 0;
    if (in.keyPressed(engine::Key::Up) || in.gamepadPressed(engine::GamepadButton::DpadUp))
        scroll += scrollStep;
    if (in.keyPressed(engine::Key::Down) || in.gamepadPressed(engine::GamepadButton::DpadDown))
        scroll -= scrollStep;
    if (scroll != 0 && list) list->setVerticalNormalizedPosition(list->verticalNormalizedPosition() + scroll);
    // Every frame, as every interface: what is posted or unlocked meanwhile shows.
    Refresh();
}

}  // namespace game
