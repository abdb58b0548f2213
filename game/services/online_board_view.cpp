/*
 * Shows the online board under the games service's own list and lets a run be chosen for replay.
 * onCreated builds the row buttons once; onUpdate then decides whether the panel shows, asks
 * OnlineClient for a board when its name changes, picks up a finished download, and ends with
 * Refresh and MoveFocus. Refresh fills ids in the same order as the lines on the rows, and Choose
 * depends on that order to turn a row into a run. The member asked ties the steps together: it
 * names the board on show and is emptied while the panel is hidden.
 */
#include "game/services/online_board_view.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/io/app_services.h"
#include "game/core/daily_run.h"
#include "game/core/display_text.h"
#include "game/core/session.h"
#include "game/services/games_service_screen.h"
#include "game/services/online_client.h"

namespace game {

namespace {

// Indexed by the screen's Board() number: 0 is normal, 1 hard, 2 endless. The strings go to the
// server as they are, so order and spelling both matter.
constexpr const char* kBoards[] = {"normal", "hard", "endless"};

OnlineClient* Client(const engine::World& world) {
    return world.service<OnlineClient>();
}

const OnlineSettings& Settings(const engine::World& world) {
    return Session::Of(world).activeData.onlineSettings;
}

bool English(const engine::World& world) {
    return Session::Of(world).activeData.gameSettings.language == Language::English;
}

}  // namespace

// serviceListAlone is left out because onCreated reads it from the rect that content placed.
void OnlineBoardView::describe(engine::Fields<OnlineBoardView>& f) {
    f.field("screen", &OnlineBoardView::screen);
    f.field("panel", &OnlineBoardView::panel);
    f.field("heading", &OnlineBoardView::heading);
    f.field("list", &OnlineBoardView::list);
    f.field("listContent", &OnlineBoardView::listContent);
    f.field("rowTemplate", &OnlineBoardView::rowTemplate);
    f.field("rowCount", &OnlineBoardView::rowCount);
    f.field("serviceList", &OnlineBoardView::serviceList);
    f.field("serviceListBeside", &OnlineBoardView::serviceListBeside);
}

void OnlineBoardView::Placement::describe(engine::Fields<Placement>& f) {
    f.field("anchorMinY", &Placement::anchorMinY);
    f.field("positionY", &Placement::positionY);
    f.field("sizeY", &Placement::sizeY);
}

// Runs each frame, so the list returns to its own place as soon as the panel hides. Only the y
// parts are written; the horizontal layout stays as content set it.
void OnlineBoardView::PlaceServiceList(bool beside) {
    engine::ui::RectTransform* rect = serviceList.get();
    if (!rect) return;
    const Placement& p = beside ? serviceListBeside : serviceListAlone;
    rect->anchorMin.y = p.anchorMinY;
    rect->anchoredPosition.y = p.positionY;
    rect->sizeDelta.y = p.sizeY;
}

void OnlineBoardView::onCreated() {
    // Must be read before the first PlaceServiceList, which overwrites these same values.
    if (const engine::ui::RectTransform* rect = serviceList.get())
        serviceListAlone = {rect->anchorMin.y, rect->anchoredPosition.y, rect->sizeDelta.y};
    if (rowTemplate && listContent) {
        // The rows are made once and reused for every board, so a board with more runs than
        // rowCount is cut off at the last row. A clone without a Button still takes its place in
        // rows, which keeps rows[i] and the captured i the same number.
        for (int32_t i = 0; i < std::clamp(rowCount, 1, 100); ++i) {
            engine::CloneDef def;
            def.parent = &listContent->transform();
            engine::Entity& row = world().clone(rowTemplate->entity(), def);
            row.setActive(false);
            auto* button = row.getComponent<engine::ui::Button>();
            if (button) button->onClick = [this, i] { Choose(static_cast<size_t>(i)); };
            rows.emplace_back(button);
        }
        rowTemplate->entity().setActive(false);
    }
}

// Numbers from 3 up are looked up in the screen's own list by the same index and count only if the
// name there has the daily prefix. Anything else, a missing screen included, falls back to
// "normal".
std::string OnlineBoardView::BoardName() const {
    const int32_t board = screen ? screen->Board() : 0;
    if (board >= 0 && board < 3) return kBoards[board];
    // A daily board has the same name on the server as in the service: "daily-YYYYMMDD".
    const std::vector<std::string> boards = screen ? screen->Boards() : std::vector<std::string>();
    if (board >= 0 && static_cast<size_t>(board) < boards.size() &&
        boards[static_cast<size_t>(board)].starts_with(kDailyBoardPrefix))
        return boards[static_cast<size_t>(board)];
    return kBoards[0];
}

// One line for each run in the board's order, for example "1. 12,345  Ann  Type-A  2024-03-05":
// the date is cut to its first 10 characters, so a time after it is dropped.
std::vector<std::string> OnlineBoardView::Lines() const {
    std::vector<std::string> lines;
    const OnlineClient* online = Client(world());
    if (!online) return lines;
    for (const OnlineClient::Row& r : online->BoardNamed(BoardName()).rows)
        lines.push_back(std::to_string(r.rank) + ". " + GroupedNumber(r.score) + "  " + r.player + "  " +
                        ShipName(r.ship) + "  " + r.date.substr(0, 10));
    return lines;
}

void OnlineBoardView::Choose(size_t index) {
    OnlineClient* online = Client(world());
    // ids is rebuilt by Refresh, so an index beyond the board's present runs is ignored.
    if (!online || index >= ids.size()) return;
    online->DownloadReplay(Settings(world()), ids[index]);
    note = English(world()) ? "Downloading the replay..." : "リプレイをダウンロード中...";
}

void OnlineBoardView::onUpdate() {
    const bool shown = screen && screen->IsShowing() && screen->ShowsLeaderboards();
    if (panel) panel->setActive(shown);
    PlaceServiceList(shown);
    OnlineClient* online = Client(world());
    if (!shown || !online) {
        // Forgetting the name makes the next showing ask again, even for the same board.
        asked.clear();
        return;
    }
    if (asked != BoardName()) {
        asked = BoardName();
        note.clear();
        if (Settings(world()).Enabled()) online->FetchBoard(Settings(world()), asked);
    }
    // Comes after the board change above, which clears the note, so this message survives it. A
    // download that ends while the panel is hidden stays in the client and is taken at the next
    // showing.
    if (std::optional<std::string> replay = online->TakeDownloaded()) {
        auto* services = world().service<engine::AppServices>();
        const bool playing = services && services->playReplay(*replay);
        note = playing ? (English(world()) ? "The replay plays in a window of its own."
                                           : "リプレイを別のウィンドウで再生します。")
                       : (English(world()) ? "The replay is kept in the data folder: "
                                           : "リプレイをデータフォルダーに保存しました: ") +
                             *replay;
    }
    Refresh();
    MoveFocus();
}

// Called only from onUpdate, once the client is known to exist and asked is set. The heading gives
// the first state that applies, then the note on a line of its own.
void OnlineBoardView::Refresh() {
    const bool english = English(world());
    const OnlineClient* online = Client(world());
    const OnlineClient::Board& board = online->BoardNamed(asked);
    std::string title = english ? "Online" : "オンライン";
    if (!Settings(world()).Enabled())
        title += english ? ": no leaderboard set (Settings)" : "：未設定（設定で指定）";
    else if (board.state == OnlineClient::Board::State::Loading)
        title += english ? ": asking..." : "：問い合わせ中...";
    else if (board.state == OnlineClient::Board::State::Failed)
        title += (english ? ": not reached (" : "：接続できません（") + board.error + (english ? ")" : "）");
    else if (board.rows.empty())
        title += english ? ": no runs yet" : "：まだ記録がありません";
    if (!note.empty()) title += "\n" + note;
    if (heading) heading->text = title;

    // Without enabled settings the lines are empty, which hides the rows even if the client still
    // holds a board from before.
    const std::vector<std::string> lines = Settings(world()).Enabled() ? Lines() : std::vector<std::string>();
    ids.clear();
    for (const OnlineClient::Row& r : board.rows) ids.push_back(r.id);
    for (size_t i = 0; i < rows.size(); ++i) {
        engine::ui::Button* row = rows[i].get();
        if (!row) continue;
        row->entity().setActive(i < lines.size());
        if (i >= lines.size()) continue;
        if (auto* text = row->entity().getComponentInChildren<engine::ui::Text>()) text->text = lines[i];
    }
    if (listContent) engine::ui::updateLayout(listContent->entity());
}

// The screen's close button and the rows are a column: up from the close button to the last
// row, down from the last row back to it.
void OnlineBoardView::MoveFocus() {
    auto* events = engine::ui::EventSystem::current(world());
    if (!events || !screen || !screen->closeButton) return;
    std::vector<engine::ui::Selectable*> column;
    for (const auto& row : rows)
        if (row && row->entity().activeInHierarchy()) column.push_back(row.get());
    // With no row showing there is nothing to move between, and the selection is left alone.
    if (column.empty()) return;
    column.push_back(screen->closeButton.get());
    const engine::InputState& in = engine::input(world());
    const bool up = in.keyPressed(engine::Key::Up) || in.gamepadPressed(engine::GamepadButton::DpadUp);
    const bool down = in.keyPressed(engine::Key::Down) || in.gamepadPressed(engine::GamepadButton::DpadDown);
    if (!up && !down) return;
    auto at = std::find(column.begin(), column.end(), events->selected());
    if (at == column.end()) return;
    size_t i = static_cast<size_t>(at - column.begin());
    const size_t last = column.size() - 1;
    // The close button is last in the column. With 3 rows last is 3: up from 3 gives 2, the last
    // row, up from 0 stays at 0, down from 2 gives 3 and down from 3 stays.
    if (up) i = i == last ? last - 1 : (i == 0 ? 0 : i - 1);
    if (down) i = i == last ? last : i + 1;
    events->setSelected(column[i]);
    // Position 1 is the top and 0 the bottom. With 5 rows last is 5, so row 0 gives 1, row 2 gives
    // 0.5 and row 4 gives 0. The max avoids a division by zero when there is a single row.
    if (list && i < last)
        list->setVerticalNormalizedPosition(1.0f - static_cast<float>(i) /
                                                       static_cast<float>(std::max<size_t>(1, last - 1)));
}

}  // namespace game
