#pragma once
// The online leaderboard beside the games service's own board: while the leaderboard screen
// shows a mode's board, the same mode's online board is asked for and listed under it, one
// button a run. Choosing a run downloads its replay into the data folder and plays it in a
// window of its own. Up and down go along the runs from the screen's close button; without an
// online address set the list says so and nothing is asked.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class GamesServiceScreen;

class OnlineBoardView : public engine::Component {
public:
    static constexpr const char* kTypeName = "OnlineBoardView";

    engine::Ref<GamesServiceScreen> screen;
    engine::EntityRef panel;  // shown while the screen shows a board
    engine::Ref<engine::ui::Text> heading;
    engine::Ref<engine::ui::ScrollView> list;
    engine::Ref<engine::ui::RectTransform> listContent;
    engine::Ref<engine::ui::Button> rowTemplate;  // one run, cloned for each; its text is its child
    int32_t rowCount = 100;                       // the most a board answers with
    // The service's own list, which gives the online board the lower half while it shows:
    // its lower anchor (a fraction of the screen), its centre's offset and its height's
    // difference from the anchors' (canvas units) then; as content set it otherwise.
    engine::Ref<engine::ui::RectTransform> serviceList;
    struct Placement {
        float anchorMinY = 0.5f, positionY = -150, sizeY = -300;
        static void describe(engine::Fields<Placement>& f);
    };
    Placement serviceListBeside;

    // The board's lines as the rows show them: "1. 12,345  Ann  Type-A  2024-03-05 14:07".
    std::vector<std::string> Lines() const;
    // Downloads the run on row `index` and plays it once it is there.
    void Choose(size_t index);

    void onCreated() override;
    void onUpdate() override;
    static void describe(engine::Fields<OnlineBoardView>& f);

private:
    void Refresh();
    void MoveFocus();
    std::string BoardName() const;

    void PlaceServiceList(bool beside);

    std::vector<engine::Ref<engine::ui::Button>> rows;
    Placement serviceListAlone;    // as content placed it
    std::vector<std::string> ids;  // the run of each row shown
    std::string asked;             // the board asked for while the screen shows it
    std::string note;              // what choosing a run did
};

}  // namespace game
