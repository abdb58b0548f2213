#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qv-io-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DataFolderTest, WritesReadsAndReplacesWholeFiles) {
    DataFolder folder((root / "nested" / "data").string());
    EXPECT_FALSE(folder.exists("a.json"));
    EXPECT_FALSE(folder.read("a.json"));
    ASSERT_TRUE(folder.write("a.json", "first"));
    ASSERT_TRUE(folder.write("a.json", "second, longer"));
    EXPECT_EQ(folder.read("a.json").value(), "second, longer");
    EXPECT_FALSE(fs::exists(folder.pathOf("a.json.tmp")));
    EXPECT_TRUE(folder.rename("a.json", "b.json"));
    EXPECT_TRUE(folder.exists("b.json"));
    EXPECT_TRUE(folder.remove("b.json"));
    EXPECT_FALSE(folder.exists("b.json"));
}

TEST_F(DataFolderTest, AFailedWriteLeavesTheOldFileWhole) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.write("Save Data.json", "{\"old\":1}"));
    // The temporary file's place is taken, so the write cannot even begin (root ignores modes).
    fs::create_directories(folder.pathOf("Save Data.json.tmp"));
    std::string error;
    EXPECT_FALSE(folder.write("Save Data.json", "{\"new\":2}", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_EQ(folder.read("Save Data.json").value(), "{\"old\":1}");
}

TEST(AppServices, OnlyHttpAddressesWithoutControlCharactersOpen) {
    struct Case {
        const char* address;
        bool openable;
    };
    for (Case c : {Case{"https://example.org/share?text=a%20b", true}, Case{"http://example.org", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://example.org/ --new-window", false}, Case{"https://a\n.org", false},
                   Case{"-https://x", false}}) {
        EXPECT_EQ(isOpenableAddress(c.address), c.openable) << c.address;
    }
}

TEST(AppServices, LanguageFollowsTheLocale) {
    EXPECT_EQ(languageFromLocale("ja_JP.UTF-8"), SystemLanguage::Japanese);
    EXPECT_EQ(languageFromLocale("en_GB.UTF-8"), SystemLanguage::Other);
    EXPECT_EQ(languageFromLocale("C"), SystemLanguage::Other);
}

TEST(Log, SubscribersReceiveKindAndTextUntilTheyLeave) {
    Log log;
    log.setEchoToStderr(false);
    std::vector<std::pair<LogKind, std::string>> seen;
    int id = log.subscribe([&](LogKind k, std::string_view m) { seen.emplace_back(k, std::string(m)); });
    log.info("Success");
    log.error("Failed");
    log.unsubscribe(id);
    log.warning("unheard");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(LogKind::Plain, std::string("Success")));
    EXPECT_EQ(seen[1], std::make_pair(LogKind::Error, std::string("Failed")));
}

}  // namespace
