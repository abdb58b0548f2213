// Larger text, laid out at 540 x 960: on every menu of the title, at every text size and in
// both languages, each text stays inside its rectangle and on the screen, no two texts
// overlap, and the texts do grow.
#include "tests/game/title/title_world.h"

#include <functional>
#include <sstream>

#include "engine/render/text.h"
#include "game/title/settings_manager.h"
#include "tests/game/text_layout.h"

using namespace game;

namespace {

// Opens the title's menus one after another through its own functions, runs frames so that each is
// laid out, and looks at the text boxes then visible. Size and language are written straight into
// the session's settings, so a frame has to pass before the boxes show them. One test gathers
// layout faults over every combination, and the other compares the summed text size before and
// after the setting is raised.
constexpr engine::Vec2 kScreen{540, 960};  // interface units: the window at 540 x 960

class TextSizeTest : public TitleWorld {
protected:
    void SetUp() override {
        TitleWorld::SetUp();
        // In place before the title opens, so that the title's first frame already finds it;
        // Boxes() measures with this same renderer.
        world.setService(&text);
        openTitle();
    }
    std::vector<engine::ui::TextBox> Boxes() { return engine::ui::visibleTextBoxes(world, text, kScreen); }
    engine::TextRenderer text;
};

}  // namespace

TEST_F(TextSizeTest, EveryMenuIsLaidOutWithoutOverlapAtEverySize) {
    using Open = std::function<void()>;
    // Declared ahead of the table because the entries capture it by reference. It is filled in
    // after the table and before any entry runs.
    SettingsManager* settings = nullptr;
    const std::vector<std::pair<const char*, Open>> menus = {
        {"touch screen", [] {}},
        {"home", [&] { title().OpenHome(); }},
        {"help", [&] { title().OpenHelp(); }},
        {"how to play", [&] { title().OpenHowToPlay(); }},
        {"tips", [&] { title().OpenTips(); }},
        {"collection", [&] { title().OpenCollection(); }},
        {"settings", [&] { title().OpenSettings(); }},
        {"keyboard keys", [&] { title().OpenSettings(), frame(), settings->OpenKeyboardSetting(); }},
        {"accessibility", [&] { title().OpenSettings(), frame(), settings->OpenAccessSetting(); }},
        {"first settings?",
         [&] {
             // The commas run these left to right: the settings menu gets a frame of its own
             // before the page and its question are asked for.
             title().OpenSettings(), frame(), settings->OpenBasicSetting(),
                 settings->OpenDefaultConfirmation();
         }},
        {"rankings", [&] { title().OpenRankingSelect(); }},
        {"local ranking", [&] { title().OpenRanking(); }},
        {"information", [&] { title().OpenInformation(); }},
        {"statistics", [&] { title().OpenStatistics(); }},
        {"credits", [&] { title().OpenCredits(); }},
        {"replays", [&] { title().OpenReplays(); }},
        {"mode", [&] { title().OpenModeSelect(); }},
        {"practice", [&] { title().OpenPractice(); }},
        {"custom game", [&] { title().OpenCustomGame(); }},
        {"ship", [&] { title().OpenPlayerSelect(); }},
    };
    settings = title().settingsManager.get();
    ASSERT_NE(settings, nullptr);
    // Gathered instead of asserted at once, so that one run names every failing menu, size and
    // language.
    std::vector<std::string> faults;
    for (Language language : {Language::English, Language::Japanese})
        for (int32_t size : GameSettings::kTextSizes)
            for (const auto& [name, open] : menus) {
                session.activeData.gameSettings.language = language;
                session.activeData.gameSettings.textSize = size;
                open();
                frame();
                frame();
                for (const std::string& fault : TextLayoutFaults(Boxes()))
                    faults.push_back(std::string(name) + " at " + std::to_string(size) + "% in " +
                                     (language == Language::English ? "English" : "Japanese") + ": " + fault);
                // The question would otherwise still be up when the next menu is opened and
                // measured.
                if (settings->IsConfirmingDefault()) settings->CloseDefaultConfirmation();
            }
    std::ostringstream all;
    for (const std::string& f : faults) all << f << "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
}

TEST_F(TextSizeTest, TextsGrowWithTheSetting) {
    title().OpenSettings();
    frame();
    auto heights = [&] {
        float total = 0;
        for (const engine::ui::TextBox& b : Boxes()) total += b.size;
        return total;
    };
    const float plain = heights();
    // If the sizes added up to 1000 before, they must now pass 1350, where growth by half
    // throughout would give 1500.
    session.activeData.gameSettings.textSize = 150;
    frame();
    // Most grow the whole way; a few stop where their rectangles end.
    EXPECT_GT(heights(), plain * 1.35f);
}
