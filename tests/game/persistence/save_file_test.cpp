/*
 * Checks how the player's record becomes JSON text and comes back, and what happens to save files
 * that are incomplete, damaged or cannot be written. Some tests work on text alone, through
 * SaveDataToJson, SaveDataFromJson and ReadSaveFile. The others build a SaveScene, in which a
 * SaveDataManager reads the file into the session's activeData when it is added and writes that
 * record back on Save. A document that parses as one object gives a record with unusable values
 * repaired, while other text is refused as a whole. With a manager in play, what was found in the
 * file stays in the folder under another name.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <limits>
#include <string>

#include "engine/app/notices.h"
#include "engine/io/log.h"
#include "engine/scene/scene.h"
#include "game/core/save_data_manager.h"
#include "game/core/session.h"
#include "game/persistence/key_config.h"
#include "game/persistence/save_data_json.h"
#include "tests/game/temp_folder.h"

using namespace game;

namespace {

// Compared byte for byte, so the order of members and the way numbers are printed (1.0, not 1)
// count as well as the values. A member added to the record or a changed default has to be entered
// here too. It is the expected result both of saving a fresh record and of DeleteData.
const std::string kFreshFile =
    R"({"playData":{"playTime":{"hours":0,"minutes":0,"seconds":0},"gamePlayedTimes":0,"gameClearedTimes":0,)"
    R"("damagedTimes":0,"itemsCollected":0,"powerUpsCollected":0,"enemiesDefeated":0,"bossesDefeated":0},)"
    R"("gameSettings":{"bgmVolume":0.5,"seVolume":0.5,"moveSensivity":1.0,"bloomEffect":true,)"
    R"("keyConfig":{"shotButton":6,"spButton":5,"lowSpeedButton":7},"language":0,"alwaysShowHitbox":false,)"
    R"("screenShake":true,"bulletPalette":0,"reducedFlashing":false,"gameSpeed":100,"textSize":100},)"
    R"("rankingDataList_normal":[],"rankingDataList_hard":[],"rankingDataList_endless":[],)"
    R"("ships":[true,false,false,false,false,false,false],"collectionList":[],"isRequestedReview":false,)"
    R"("isFirstPlay":true,"onlineSettings":{"address":"","playerName":""}})";

// A scene with its SaveDataManager over a folder of its own.
struct SaveScene {
    // Members are destroyed in reverse order, so the folder and the session, declared ahead of the
    // world, outlive the entities that work with them.
    TempFolder temp;
    Session session;
    engine::World world;
    // The text is stored as a std::string because the subscriber receives a string_view, which
    // need not stay valid after the call.
    std::vector<std::pair<engine::LogKind, std::string>> log;
    // The callback holds this, so a SaveScene has to stay where it was built: in a copy the
    // callback would still append to the first object's log.
    int subscription = world.log().subscribe(
        [this](engine::LogKind kind, std::string_view m) { log.emplace_back(kind, std::string(m)); });
    engine::Notices notices;
    // The services are set here, ahead of start(), because the manager reads the file while it is
    // being added and needs the folder and the session at that moment.
    SaveScene() {
        world.setService(&temp.folder);
        world.setService(&session);
        world.setService(&notices);
    }
    // A destructor's body runs before its members are destroyed, so the world is still there to
    // unsubscribe from.
    ~SaveScene() { world.log().unsubscribe(subscription); }
    // May be called more than once on a scene. Each call adds another entity with its own manager,
    // which reads the file again as a later scene would.
    SaveDataManager& start() {
        return world.createEntity("GameController").addComponent<SaveDataManager>();  // loads at once
    }
    // A file that cannot be read gives "(none)", so a comparison fails with readable text instead
    // of using an empty optional.
    std::string file() const { return temp.folder.read(SaveDataManager::kFileName).value_or("(none)"); }
};

}  // namespace

TEST(SaveFile, FreshRecordWritesTheExactDocumentAndReadsBackEqual) {
    SaveScene scene;
    // A value left over in the session shows that loading replaces the record even when there is
    // no file: the 99 has to be gone afterwards.
    scene.session.activeData.playData.gamePlayedTimes = 99;
    SaveDataManager& manager = scene.start();
    EXPECT_EQ(scene.session.activeData, SaveData());  // no file: fresh, nothing written
    EXPECT_FALSE(scene.temp.folder.exists(SaveDataManager::kFileName));
    manager.Save();
    EXPECT_EQ(scene.file(), kFreshFile);
    EXPECT_EQ(SaveDataManager::GetSaveDataPath(scene.temp.folder), scene.temp.path + "/Save Data.json");

    // Changed in memory but not saved, so the equality after Load holds only if the volume is
    // taken from the file again.
    scene.session.activeData.gameSettings.bgmVolume = 0;
    manager.Load();
    EXPECT_EQ(scene.session.activeData, SaveData());
}

TEST(SaveFile, EveryFieldSurvivesARoundTripToTheSame32BitValues) {
    // The values set here differ from the fresh ones. A member forgotten by the writer or the
    // reader would otherwise come back as its default and still compare equal.
    SaveData d;
    d.playData.playTime = SimpleTimeSpan(3, 4, 5);
    d.playData.bossesDefeated = 7;
    d.gameSettings.bgmVolume = 0.3f;
    // A third has no finite decimal form, so the writer must print enough digits to give the same
    // 32-bit float. The comparison at the end is exact, with no tolerance.
    d.gameSettings.seVolume = 1.0f / 3.0f;
    d.gameSettings.moveSensivity = 1.7f;
    d.gameSettings.keyConfig.shotButton = 33;
    d.gameSettings.language = Language::English;
    d.gameSettings.alwaysShowHitbox = true;
    d.gameSettings.screenShake = false;
    d.gameSettings.bulletPalette = BulletPalette::Tritanopia;
    d.gameSettings.reducedFlashing = true;
    d.gameSettings.gameSpeed = 50;
    d.gameSettings.textSize = 150;
    // The score of nine thousand million does not fit in 32 bits and would come back changed if it
    // passed through an int32_t on the way.
    d.rankingDataList_hard.push_back({{"wide", "wide", "laser"}, 9'000'000'000LL, 123456, 6});
    d.ships[3] = true;
    d.collectionList.emplace_back("wide", true);
    d.isRequestedReview = true;
    d.isFirstPlay = false;
    // The name ends in a three-byte UTF-8 character, which must come back with the same bytes.
    d.onlineSettings = {"https://scores.example.org/quorvane", "Ann \xe3\x82\xb9"};
    std::string text = SaveDataToJson(d);
    // Widened to double, 0.3f would print as 0.30000001192092896. The short form shows that the
    // digits are chosen for the 32-bit value.
    EXPECT_NE(text.find(R"("bgmVolume":0.3,)"), std::string::npos) << text;
    // Enumerations are stored as numbers, here 1 for English and 4 for Tritanopia, so renumbering
    // them would change the meaning of files already written.
    EXPECT_NE(text.find(R"("language":1,"alwaysShowHitbox":true,"screenShake":false,"bulletPalette":4,)"
                        R"("reducedFlashing":true,"gameSpeed":50,"textSize":150})"),
              std::string::npos)
        << text;
    std::optional<SaveData> back = SaveDataFromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

// Nested objects are merged member by member rather than replaced: a keyConfig that holds just
// spButton 4 leaves shotButton at 6 and lowSpeedButton at 7.
TEST(SaveFile, PartialDocumentKeepsFreshValuesAndIgnoresUnknownMembers) {
    std::optional<SaveData> d = SaveDataFromJson(
        R"({"playData":{"gamePlayedTimes":4},"gameSettings":{"keyConfig":{"spButton":4}},"future":{"x":1},)"
        R"("ships":[true,true,false,false,false,false,false,true,true]})");
    ASSERT_TRUE(d);
    SaveData expected;
    expected.playData.gamePlayedTimes = 4;
    expected.gameSettings.keyConfig.spButton = 4;
    expected.ships[1] = true;  // cut to seven
    EXPECT_EQ(*d, expected);

    d = SaveDataFromJson(R"({"ships":[false,true]})");  // padded, ship 0 playable
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ships, (std::array<bool, 7>{true, true, false, false, false, false, false}));
}

TEST(SaveFile, DocumentsThatAreNotOneJsonObjectAreRefusedWithTheirReason) {
    // The reason is compared in full, so the wording of each message is part of what is tested.
    struct Case {
        std::string text;
        const char* reason;
    };
    // About 200 KB in all, well under the size limit, so it is the depth that gets it refused. The
    // message names level 64, not the full 100000.
    const std::string deep = "{\"future\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The x characters alone fill the limit, and the quotes, name and braces around them push the
    // text over it.
    const std::string huge = "{\"future\":\"" + std::string(kMaxSaveFileBytes, 'x') + "\"}";
    for (const Case& c :
         {Case{deep, "nested deeper than 64 levels at line 1"}, Case{huge, "larger than 1 MB"},
          Case{"[" +
                   [] {
                       // Builds a well-formed array of 100001 numbers. It is neither too deep nor
                       // too large, so it is refused just for not being an object.
                       std::string many = "1";
                       for (int i = 0; i < 100000; ++i) many += ",1";
                       return many;
                   }() +
                   "]",
               "expected an object, found array"}}) {
        std::string error;
        EXPECT_FALSE(SaveDataFromJson(c.text, &error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
    // Long lists of the right kind read: ships cut to seven, every flag of the collection kept.
    std::string ships = "{\"ships\":[true";
    // Adds about 500 KB, which stays within the size limit, so a very long list is cut and not
    // refused.
    for (int i = 0; i < 100000; ++i) ships += ",true";
    std::optional<SaveData> d = SaveDataFromJson(ships + "]}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ships, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    std::string flags = "{\"collectionList\":[{\"key\":\"k\",\"value\":true}";
    // The entries share one key, so the count of 20001 also shows that duplicates are neither
    // merged nor dropped.
    for (int i = 0; i < 20000; ++i) flags += ",{\"key\":\"k\",\"value\":true}";
    d = SaveDataFromJson(flags + "]}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->collectionList.size(), 20001u);
}

// One member out of its range or of the wrong type costs that member only: it stops at its
// range's end or takes its fresh value, and the statistics, rankings, ships and collection
// around it are read as they are.
TEST(SaveFile, AMemberOutOfRangeOrOfTheWrongTypeIsRepairedAndTheRestKept) {
    // The document's members as text (a JSON parser gives up on 1e999 before a test could
    // build the document from values).
    const std::vector<std::pair<std::string, std::string>> base = {
        {"playData",
         R"({"playTime":{"hours":3,"minutes":4,"seconds":5},"gamePlayedTimes":12,"bossesDefeated":6})"},
        {"gameSettings", R"({"bgmVolume":0.25})"},
        {"rankingDataList_normal",
         R"([{"powerUps":["wide_shot","laser"],"score":5000,"seed":7,"playerType":1}])"},
        {"ships", "[true,true,false,false,false,false,false]"},
        {"collectionList", R"([{"key":"wide_shot","value":true},{"key":"laser","value":true}])"},
        {"isFirstPlay", "false"},
    };
    // Returns the base document with one member's text swapped in place. A name that base lacks is
    // appended: document("future", "1") ends in ,"future":1}. The text goes in unchecked, so it
    // must be valid JSON itself.
    auto document = [&](const std::string& member, const std::string& text) {
        std::string doc;
        bool replaced = false;
        for (const auto& [name, value] : base) {
            replaced |= name == member;
            doc += (doc.empty() ? "{" : ",") + ("\"" + name + "\":") + (name == member ? text : value);
        }
        // An empty name asks for the base document as it is, so nothing may be appended for it.
        if (!replaced && !member.empty()) doc += ",\"" + member + "\":" + text;
        return doc + "}";
    };
    // The expected records start from what the reader itself made of the base document. The two
    // checks that follow make sure it took the values in, since otherwise the cases would compare
    // one fresh record with another.
    const SaveData kept = SaveDataFromJson(document("", "")).value();
    ASSERT_EQ(kept.playData.gamePlayedTimes, 12);
    ASSERT_EQ(kept.collectionList.size(), 2u);
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    // Repeats the other playData members of the base, so bossesDefeated is the one value that
    // differs from the kept record.
    auto bosses = [](const char* value) {
        return std::string(
                   R"({"playTime":{"hours":3,"minutes":4,"seconds":5},"gamePlayedTimes":12,"bossesDefeated":)") +
               value + "}";
    };
    struct Case {
        std::string member, text;
        // The paths the reader reports, in order, with dots for nested members and [0] for a place
        // in a list. An empty list means the value was accepted as it stood.
        std::vector<std::string> changed;
        std::function<void(SaveData&)> expected;  // from the record as kept
    };
    // Numbers beyond a range stop at its end: 2147483648 is one more than an int32_t holds and
    // becomes 2147483647, and -1e999 becomes 0. Fractions and text have no nearest end and give
    // the fresh value. In the collection, an entry with a wrong key stays with an empty key, while
    // an entry that is not an object is removed.
    const Case cases[] = {
        {"playData",
         bosses("2147483648"),
         {"playData.bossesDefeated"},
         [](SaveData& d) { d.playData.bossesDefeated = kMost; }},
        {"playData",
         bosses("1e999"),
         {"playData.bossesDefeated"},
         [](SaveData& d) { d.playData.bossesDefeated = kMost; }},
        {"playData",
         bosses("-1e999"),
         {"playData.bossesDefeated"},
         [](SaveData& d) { d.playData.bossesDefeated = 0; }},
        {"playData",
         bosses("2.5"),
         {"playData.bossesDefeated"},
         [](SaveData& d) { d.playData.bossesDefeated = 0; }},
        {"playData",
         bosses("\"many\""),
         {"playData.bossesDefeated"},
         [](SaveData& d) { d.playData.bossesDefeated = 0; }},
        {"playData",
         bosses("4e3"),
         {},
         [](SaveData& d) { d.playData.bossesDefeated = 4000; }},  // whole, written so
        {"playData",
         R"({"playTime":{"hours":1.5},"gamePlayedTimes":12,"bossesDefeated":6})",
         {"playData.playTime.hours"},
         [](SaveData& d) { d.playData.playTime = SimpleTimeSpan(); }},
        {"playData", "4", {"playData"}, [](SaveData& d) { d.playData = PlayData(); }},
        {"rankingDataList_normal",
         R"([{"powerUps":["wide_shot",3],"score":5000.5,"seed":7,"playerType":1}])",
         {"rankingDataList_normal[0].powerUps", "rankingDataList_normal[0].score"},
         [](SaveData& d) {
             // An item of the wrong type is dropped from powerUps and reported under the list's
             // own path, without an index. The ranking entry itself survives with its score set to
             // 0.
             d.rankingDataList_normal[0].powerUps = {"wide_shot"};
             d.rankingDataList_normal[0].score = 0;
         }},
        {"rankingDataList_normal",
         R"([{"powerUps":[],"score":1e999,"seed":-3000000000,"playerType":1}])",
         {"rankingDataList_normal[0].score", "rankingDataList_normal[0].seed"},
         [](SaveData& d) {
             // The score stops at the 64-bit maximum and the seed at the 32-bit minimum, as
             // -3000000000 lies below -2147483648. An empty powerUps list is valid and is not
             // reported.
             d.rankingDataList_normal[0] = {
                 {}, std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::min(), 1};
         }},
        {"ships", "\"all\"", {"ships"}, [](SaveData& d) { d.ships = SaveData().ships; }},
        {"ships",
         "[true,1,true]",
         {"ships"},
         [](SaveData& d) {
             // The bad flag turns false in its place instead of being dropped. Removing it would
             // shift the later flags and unlock ship 1 instead of ship 2.
             d.ships = {true, false, true};
         }},
        {"collectionList",
         R"([{"key":7,"value":true},{"key":"laser","value":true}])",
         {"collectionList[0].key"},
         [](SaveData& d) { d.collectionList[0].key = ""; }},
        {"collectionList",
         R"([5,{"key":"laser","value":true}])",
         {"collectionList"},
         [](SaveData& d) { d.collectionList.erase(d.collectionList.begin()); }},
        {"gameSettings",
         R"({"bgmVolume":"loud"})",
         {"gameSettings.bgmVolume"},
         [](SaveData& d) { d.gameSettings.bgmVolume = 0.5f; }},
        {"isFirstPlay", "7", {"isFirstPlay"}, [](SaveData& d) { d.isFirstPlay = true; }},
        {"future", "1", {"future"}, [](SaveData&) {}},
        // An address the game will not send to, or a name it will not send, turns sending off.
        {"onlineSettings",
         R"({"address":"http://scores.example.org","playerName":"Ann"})",
         {"onlineSettings.address"},
         [](SaveData& d) { d.onlineSettings.playerName = "Ann"; }},
        {"onlineSettings",
         R"({"address":"https://scores.example.org","playerName":"A\u001b[2JB"})",
         {"onlineSettings.playerName"},
         [](SaveData& d) { d.onlineSettings.address = "https://scores.example.org"; }},
    };
    for (const Case& c : cases) {
        SaveFileReading reading = ReadSaveFile(document(c.member, c.text));
        ASSERT_TRUE(reading.data) << c.text << ": " << reading.error;
        // Begins as a copy of the kept record and receives just the case's own change, so the
        // comparison also fails if a neighbouring member was altered.
        SaveData expected = kept;
        c.expected(expected);
        EXPECT_EQ(*reading.data, expected) << c.text;
        EXPECT_EQ(reading.changed, c.changed) << c.text;
    }
}

TEST(SaveFile, ValuesOutOfRangeAreBroughtIntoRange) {
    struct Case {
        const char* text;
        SimpleTimeSpan playTime;
        int32_t played;
        std::array<bool, 7> ships;
    };
    // Ship 0 is playable in every case, even when the file has all seven flags false.
    const std::array<bool, 7> first{true, false, false, false, false, false, false};
    // Minutes and seconds above 59 are carried over: 3601 seconds are 1 hour and 1 second, 75
    // minutes are 1 hour and 15 minutes, and with the hour given that makes 3:15:01. In the next
    // case 60 seconds and 59 minutes add an hour to the largest int32_t, so the time stops at
    // Longest().
    for (const Case& c : {
             Case{R"({"playData":{"playTime":{"hours":-3,"minutes":-1,"seconds":-59}}})", {}, 0, first},
             Case{R"({"playData":{"playTime":{"hours":1,"minutes":75,"seconds":3601}}})",
                  SimpleTimeSpan(3, 15, 1), 0, first},
             Case{R"({"playData":{"playTime":{"hours":2147483647,"minutes":59,"seconds":60}}})",
                  SimpleTimeSpan::Longest(), 0, first},
             Case{R"({"playData":{"gamePlayedTimes":-8}})", {}, 0, first},
             Case{R"({"ships":[false,false,false,false,false,false,false]})", {}, 0, first},
             Case{R"({"ships":[false,false,true,false,false,false,false]})",
                  {},
                  0,
                  {true, false, true, false, false, false, false}},
         }) {
        bool repaired = false;
        std::optional<SaveData> d = SaveDataFromJson(c.text, nullptr, &repaired);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->playData.playTime, c.playTime) << c.text << " " << d->playData.playTime.ToString();
        EXPECT_EQ(d->playData.gamePlayedTimes, c.played) << c.text;
        EXPECT_EQ(d->ships, c.ships) << c.text;
        EXPECT_TRUE(repaired) << c.text;
    }
    // A file with members missing (an older version) or in another order is not repaired.
    bool repaired = true;
    // The flag goes in as true, so the check after it also shows that the reader clears it and
    // does not merely set it when something was repaired.
    ASSERT_TRUE(
        SaveDataFromJson(R"({"isFirstPlay":false,"playData":{"gamePlayedTimes":2}})", nullptr, &repaired));
    EXPECT_FALSE(repaired);
}

TEST(SaveFile, AFileReadInRangeIsKeptAsItWasOnce) {
    SaveScene scene;
    // Holds two things the game cannot use, a negative time and a member it does not know. Either
    // would be lost at the next save, which is why the text is kept aside.
    const std::string text = R"({"playData":{"playTime":{"hours":-1}},"unknown":[1,2,3]})";
    ASSERT_TRUE(scene.temp.folder.write(SaveDataManager::kFileName, text));
    SaveDataManager& manager = scene.start();
    EXPECT_EQ(scene.session.activeData.playData.playTime, SimpleTimeSpan());
    scene.start();  // the next scene reads the same file: no second copy
    // The checks by index rely on name order: after the shared "Save Data." the copy's "as-found"
    // sorts before "json".
    std::vector<std::string> files = scene.temp.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], "Save Data.json");
    EXPECT_TRUE(files[0].starts_with("Save Data.as-found-") && files[0].ends_with(".json")) << files[0];
    EXPECT_EQ(scene.temp.folder.read(files[0]), text);
    // The player is told what was repaired and where the file as it was is.
    ASSERT_TRUE(scene.notices.showing("save.read"));
    EXPECT_EQ(scene.notices.current().back().text,
              "Values in the save file that the game cannot use are repaired (playData.playTime.hours, "
              "unknown); the rest is kept.\nThe file as it was is kept as " +
                  scene.temp.folder.pathOf(files[0]));
    EXPECT_EQ(scene.file(), text);  // loading writes nothing else
    // The save writes the record from memory, so the unknown member is gone from the main file and
    // survives in the copy. The count stays at two because the main file is replaced.
    manager.Save();
    EXPECT_EQ(scene.temp.files().size(), 2u);
    EXPECT_EQ(scene.file().find("unknown"), std::string::npos);
}

TEST(SaveFile, ASaveThatCannotBeWrittenIsToldAtStart) {
    SaveScene scene;
    // A folder under the save file's name keeps a file from being written there, whatever rights
    // the test runs with.
    std::filesystem::create_directory(scene.temp.folder.pathOf(SaveDataManager::kFileName));
    SaveDataManager::CheckAtStart(scene.world);
    ASSERT_TRUE(scene.notices.showing(SaveDataManager::kNoticeKey));
    EXPECT_NE(scene.notices.current().back().text.find("is a folder, not a file"), std::string::npos);
    EXPECT_TRUE(scene.session.persistent);  // the run goes on and tries again at each save

    SaveScene second;
    // Unlike the blocked file, a read-only folder turns persistent off for the session, and no
    // notice appears under the manager's key.
    second.temp.folder.setReadOnly("another program is using the data folder");
    SaveDataManager::CheckAtStart(second.world);
    EXPECT_FALSE(second.session.persistent);
    EXPECT_FALSE(second.notices.showing(SaveDataManager::kNoticeKey));
}

TEST(SaveFile, SettingsOutOfRangeAreBroughtIntoRangeOnLoadAndTheRestIsKept) {
    struct Case {
        const char* settings;  // members of "gameSettings"
        float bgm, se, sensitivity;
        Language language;
        KeyConfig keys;
    };
    const KeyConfig fresh;
    // Volumes stop at 0 and 1, even for 1e39, which is beyond what a float holds. An unknown
    // language has no nearest value and becomes the fresh one. Buttons are judged one by one: 12
    // and 2 are codes that KeyConfig::IsUsed reports as taken, 99 and -1 are not accepted either,
    // while 11 and 33 stay although their neighbours are reset.
    const Case cases[] = {
        {R"("bgmVolume":1e39,"seVolume":-3)", 1, 0, 1, Language::Japanese, fresh},
        {R"("bgmVolume":0.25,"moveSensivity":100)", 0.25f, 0.5f, GameSettings::kMaxMoveSensivity,
         Language::Japanese, fresh},
        {R"("moveSensivity":0,"language":7)", 0.5f, 0.5f, GameSettings::kMinMoveSensivity, Language::Japanese,
         fresh},
        {R"("language":1,"keyConfig":{"shotButton":12,"spButton":99,"lowSpeedButton":11})", 0.5f, 0.5f, 1,
         Language::English, KeyConfig{6, 5, 11}},
        {R"("keyConfig":{"shotButton":2,"spButton":-1,"lowSpeedButton":33})", 0.5f, 0.5f, 1,
         Language::Japanese, KeyConfig{6, 5, 33}},
    };
    for (const Case& c : cases) {
        // The count of 9 stands outside the settings and shows that repairing them leaves the
        // statistics alone.
        std::string text =
            std::string(R"({"playData":{"gamePlayedTimes":9},"gameSettings":{)") + c.settings + "}}";
        std::optional<SaveData> d = SaveDataFromJson(text);
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->playData.gamePlayedTimes, 9) << text;
        EXPECT_FLOAT_EQ(d->gameSettings.bgmVolume, c.bgm) << text;
        EXPECT_FLOAT_EQ(d->gameSettings.seVolume, c.se) << text;
        EXPECT_FLOAT_EQ(d->gameSettings.moveSensivity, c.sensitivity) << text;
        EXPECT_EQ(d->gameSettings.language, c.language) << text;
        EXPECT_EQ(d->gameSettings.keyConfig, c.keys) << text;
    }
}

TEST(SaveFile, AccessSettingsOutsideTheirChoicesTakeTheFreshOnes) {
    struct Case {
        const char* settings;
        BulletPalette palette;
        int32_t speed, textSize;
    };
    // These settings are picked from fixed choices, so a wrong value is not moved to the nearest
    // one: speed 60 becomes 100 rather than 50 or 75, and text size 200 becomes 100 rather than
    // 150.
    const Case cases[] = {
        {R"("bulletPalette":2,"gameSpeed":75,"textSize":125)", BulletPalette::Deuteranopia, 75, 125},
        {R"("bulletPalette":5,"gameSpeed":60,"textSize":200)", BulletPalette::Standard, 100, 100},
        {R"("bulletPalette":-1,"gameSpeed":0,"textSize":"big")", BulletPalette::Standard, 100, 100},
    };
    for (const Case& c : cases) {
        std::string text = std::string(R"({"gameSettings":{)") + c.settings + "}}";
        std::optional<SaveData> d = SaveDataFromJson(text);
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->gameSettings.bulletPalette, c.palette) << text;
        EXPECT_EQ(d->gameSettings.gameSpeed, c.speed) << text;
        EXPECT_EQ(d->gameSettings.textSize, c.textSize) << text;
    }
}

TEST(SaveFile, ANumberThatIsNotFiniteIsNeverWrittenAndTheNextStartKeepsTheFile) {
    SaveScene scene;
    SaveDataManager& manager = scene.start();
    scene.session.activeData.playData.gamePlayedTimes = 4;
    // JSON has no notation for infinity or NaN, so the writer has to put some finite number in
    // their place.
    scene.session.activeData.gameSettings.bgmVolume = std::numeric_limits<float>::infinity();
    scene.session.activeData.gameSettings.seVolume = std::numeric_limits<float>::quiet_NaN();
    scene.session.activeData.gameSettings.moveSensivity = -std::numeric_limits<float>::infinity();
    manager.Save();
    std::string written = *scene.temp.folder.read("Save Data.json");
    // A null would lose the sign, and the values expected after the next start depend on it.
    EXPECT_EQ(written.find("null"), std::string::npos) << written;

    // A second session and world over the same folder play the part of the next start. No Notices
    // service is set here, so loading has to manage without one.
    Session next;
    engine::World later;
    later.setService(&scene.temp.folder);
    later.setService(&next);
    later.createEntity().addComponent<SaveDataManager>();
    EXPECT_EQ(next.activeData.playData.gamePlayedTimes, 4);  // not discarded
    // Positive infinity ends at the top of the volume range and negative infinity at the lowest
    // sensitivity. NaN gives 0, not the fresh volume of 0.5.
    EXPECT_FLOAT_EQ(next.activeData.gameSettings.bgmVolume, 1);
    EXPECT_FLOAT_EQ(next.activeData.gameSettings.seVolume, 0);
    EXPECT_FLOAT_EQ(next.activeData.gameSettings.moveSensivity, GameSettings::kMinMoveSensivity);
    // Not kept aside as unreadable; as a file with values out of range it is kept once as found.
    std::vector<std::string> files = scene.temp.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].starts_with("Save Data.as-found-")) << files[0];
    EXPECT_EQ(files[1], "Save Data.json");
}

TEST(SaveFile, UnreadableFileIsKeptAsideAndTheGameStartsFresh) {
    // The texts fail in different ways: one is cut off, one is an array, and one contains the byte
    // 0xff, which cannot occur in UTF-8. The last begins with a usable count of 3, yet nothing of
    // it may reach the record.
    for (const char* text :
         {"{\"playData\":", "[1,2]", "{\"playData\":{\"gamePlayedTimes\":3},\"k\":\"\xff\"}"}) {
        SaveScene scene;
        ASSERT_TRUE(scene.temp.folder.write(SaveDataManager::kFileName, text));
        scene.session.activeData.playData.gamePlayedTimes = 5;
        SaveDataManager& manager = scene.start();
        EXPECT_EQ(scene.session.activeData, SaveData()) << text;
        std::vector<std::string> files = scene.temp.files();
        // One file is left, so the unreadable one was renamed and not copied, and no new file was
        // written in its place.
        ASSERT_EQ(files.size(), 1u) << text;
        EXPECT_TRUE(files[0].starts_with("Save Data.corrupt-") && files[0].ends_with(".json")) << files[0];
        // The name carries the time of the run, so its length is compared and not its digits.
        EXPECT_EQ(files[0].size(), std::string("Save Data.corrupt-20240305-140709.json").size());
        EXPECT_EQ(scene.temp.folder.read(files[0]), text);
        ASSERT_FALSE(scene.log.empty());
        EXPECT_NE(scene.log.back().second.find(files[0]), std::string::npos);
        ASSERT_TRUE(scene.notices.showing("save.read")) << text;
        EXPECT_EQ(scene.notices.current().back().text,
                  "The save file could not be read, so the game starts fresh.\nIt is kept as " +
                      scene.temp.folder.pathOf(files[0]));

        manager.Save();  // the next save writes a new file beside the one kept aside
        EXPECT_EQ(scene.temp.files().size(), 2u);
        EXPECT_EQ(scene.temp.folder.read(files[0]), text);
    }
}

TEST(SaveFile, FailedWriteIsLoggedAndKeepsTheRecordInMemory) {
    SaveScene scene;
    SaveDataManager& manager = scene.start();
    manager.Save();
    std::string before = scene.file();
    // A file size limit makes the write fail, for root too.
    std::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that the manager can handle.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // A save document is longer than 64 bytes, so it cannot be written whole. Only the soft limit
    // is lowered, because a process without privileges may raise that again but not the hard one.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    scene.session.activeData.playData.enemiesDefeated = 12;
    manager.Save();
    // Put back before the first check, because the limit applies to the whole process and a
    // failing ASSERT would leave the test with it still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    // The earlier file is still complete, so a failed save costs the new progress on disk but not
    // the old.
    EXPECT_EQ(scene.file(), before);
    EXPECT_EQ(scene.session.activeData.playData.enemiesDefeated, 12);
    ASSERT_FALSE(scene.log.empty());
    EXPECT_EQ(scene.log.back().first, engine::LogKind::Error);
    // The player is told, until a save goes through.
    ASSERT_TRUE(scene.notices.showing(SaveDataManager::kNoticeKey));
    EXPECT_TRUE(scene.notices.current().back().text.starts_with("Progress cannot be saved:\n"));
    manager.Save();
    EXPECT_FALSE(scene.notices.showing(SaveDataManager::kNoticeKey));
    EXPECT_NE(scene.file().find(R"("enemiesDefeated":12)"), std::string::npos);
}

TEST(SaveFile, DeleteDataWritesAFreshFileButLeavesTheRecordInMemory) {
    SaveScene scene;
    SaveDataManager& manager = scene.start();
    scene.session.activeData.playData.enemiesDefeated = 3;
    manager.DeleteData();
    EXPECT_EQ(scene.file(), kFreshFile);
    // Deleting does not touch the session, so the next save brings the old record back. Code that
    // wants it gone for good must reset activeData as well.
    manager.Save();
    EXPECT_NE(scene.file().find(R"("enemiesDefeated":3)"), std::string::npos);
}

TEST(SaveSettings, BindingsAndDefaults) {
    // IsUsed is called without a KeyConfig object and so knows no player's bindings. These codes
    // are taken for all three ids, while the default buttons 5, 6 and 7 count as free.
    for (int code : {0, 1, 2, 3, 12})
        for (int id : {0, 1, 2}) EXPECT_TRUE(KeyConfig::IsUsed(id, code)) << code;
    for (int code : {4, 5, 6, 7, 8, 9, 10, 11, 13, 32, 33}) EXPECT_FALSE(KeyConfig::IsUsed(0, code)) << code;

    GameSettings s;
    s.bgmVolume = 0.1f;
    s.bloomEffect = false;
    s.alwaysShowHitbox = true;
    s.screenShake = false;
    s.keyConfig.shotButton = 4;
    s.language = Language::English;
    // Resets the volume and display options but leaves language and buttons alone. The buttons
    // have a reset of their own, ResetButtonConfig.
    s.SetDefault();
    EXPECT_EQ(s.bgmVolume, 0.5f);
    EXPECT_TRUE(s.bloomEffect);
    EXPECT_FALSE(s.alwaysShowHitbox);
    EXPECT_TRUE(s.screenShake);
    EXPECT_EQ(s.keyConfig.shotButton, 4);
    EXPECT_EQ(s.language, Language::English);
    s.keyConfig.ResetButtonConfig();
    EXPECT_EQ(s.keyConfig, KeyConfig());
}
