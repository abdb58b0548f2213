/*
 * Exercises file storage, locking, text escaping and the log against the real file system and real
 * threads. The storage tests build a DataFolder, or a lock on one, under a temporary root that
 * belongs to the running test and is removed afterwards. Tests that need a folder closed to
 * writing pick it by user, because permission bits do not stop root. One test lowers a limit of
 * the whole process and has to put it back. The others call functions on plain strings and need no
 * set-up.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/io/app_services.h"
#include "engine/io/files.h"
#include "engine/io/json_nesting.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The root's name contains the test's name, so tests running side by side do not share a folder.
// SetUp clears what an interrupted run may have left but does not create the root: a test has to
// do that itself, through write, ensureExists or create_directories.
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
    // A missing file reads as an empty result, which is different from a file with no text.
    EXPECT_FALSE(folder.read("a.json"));
    ASSERT_TRUE(folder.write("a.json", "first"));
    ASSERT_TRUE(folder.write("a.json", "second, longer"));
    EXPECT_EQ(folder.read("a.json").value(), "second, longer");
    // Once a write has succeeded, no temporary may remain beside the file.
    EXPECT_FALSE(fs::exists(folder.pathOf("a.json.tmp")));
    EXPECT_TRUE(folder.rename("a.json", "b.json"));
    EXPECT_TRUE(folder.exists("b.json"));
    EXPECT_TRUE(folder.remove("b.json"));
    EXPECT_FALSE(folder.exists("b.json"));
}

TEST_F(DataFolderTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.write("Save Data.json", "{\"old\":1}"));
    // A file size limit makes the write itself fail, for root too.
    std::signal(SIGXFSZ, SIG_IGN);
    // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write call fails instead and the error can be reported.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit drops, to 16 bytes against a text of 64. The hard limit stays as it was,
    // so an ordinary user may raise the soft one again.
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    bool written = folder.write("Save Data.json", std::string(64, 'x'), &error);
    // Restored before the first check, since the limit applies to every file the process writes, a
    // test report included.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(folder.read("Save Data.json").value(), "{\"old\":1}");
    // Counts the entries in the folder. One means that just the save is left and the failed
    // write's temporary is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

// Two programs saving at once used to share one temporary file, and a writer could report
// success for a file the other had half overwritten.
TEST_F(DataFolderTest, WritersAtOnceEachLeaveAWholeFile) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.ensureExists());
    // The texts differ in letter and in length, so a mixed or shortened file equals neither of
    // them.
    const std::string a(20000, 'a'), b(30000, 'b');
    std::atomic<int> failures{0}, bad{0};
    std::atomic<bool> done{false};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 150; ++i)
            if (!folder.write("Save Data.json", text)) ++failures;
    };
    std::thread reader([&] {
        // Reads until both writers have finished, so it overlaps their 300 writes. A read that
        // gives nothing is not counted; only text that is neither a nor b is.
        while (!done)
            if (auto text = folder.read("Save Data.json"); text && *text != a && *text != b) ++bad;
    });
    std::thread first(writer, a), second(writer, b);
    first.join();
    second.join();
    // Set after both joins; the reader would otherwise stop while writes are still going on.
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(bad, 0);
    std::string last = folder.read("Save Data.json").value();
    EXPECT_TRUE(last == a || last == b);
}

// Only what a write of one of the program's own files left goes: the folder may be a home
// folder, where other programs keep temporaries of the same shape.
TEST_F(DataFolderTest, OnlyTheProgramsOwnTemporariesGoAndOnlyWhereItWrites) {
    DataFolder folder(root.string());
    // It takes the plain ".tmp" name, and the write further down must succeed all the same.
    fs::create_directories(folder.pathOf("Save Data.json.tmp"));  // a folder, not ours to remove
    for (const char* sub : {"replays/old", "Documents/thesis"}) fs::create_directories(folder.pathOf(sub));
    const std::vector<std::string> ours = {"Services.json.tmp", "Save Data.json.tmp-a1B2c3",
                                           "replays/run.qvr.tmp-zzzzzz"};
    // Near misses, such as a name that is not listed, a suffix of four characters, a suffix with
    // "!", a longer extension, and a replay one folder too deep for the pattern. All of them must
    // survive.
    const std::vector<std::string> others = {"report.odt.tmp-a1b2c3",          "Save Data.json.tmp-a1b2",
                                             "Save Data.json.tmp-a1b2c!",      "Save Data.jsonx.tmp-a1b2c3",
                                             "replays/old/run.qvr.tmp-zzzzzz", "replays/notes.txt.tmp-a1b2c3",
                                             "Documents/thesis/chapter1.tmp",  "notes.txt"};
    for (const std::vector<std::string>* names : {&ours, &others})
        for (const std::string& name : *names) std::ofstream(folder.pathOf(name)) << "half";
    // The link's name fits exactly, but it is not a regular file left by a write. Both the link
    // and the file it points to must stay.
    fs::create_symlink(folder.pathOf("notes.txt"), folder.pathOf("Services.json.tmp-a1b2c3"));
    ASSERT_TRUE(folder.write("Save Data.json", "{}"));
    folder.removeStaleTemporaries({"Save Data.json", "Services.json", "replays/*.qvr"});
    for (const std::string& name : ours) EXPECT_FALSE(fs::exists(folder.pathOf(name))) << name;
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder.pathOf(name))) << name;
    EXPECT_TRUE(fs::is_symlink(folder.pathOf("Services.json.tmp-a1b2c3")));
    EXPECT_TRUE(fs::is_directory(folder.pathOf("Save Data.json.tmp")));
    EXPECT_EQ(folder.read("Save Data.json").value(), "{}");
}

TEST_F(DataFolderTest, CanWriteTellsWhyNot) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.ensureExists());
    std::string error;
    EXPECT_TRUE(folder.canWrite("Save Data.json", &error)) << error;
    // A folder now occupies the file's name, so the answer must change although the data folder
    // itself is still writable.
    fs::create_directories(folder.pathOf("Save Data.json"));
    EXPECT_FALSE(folder.canWrite("Save Data.json", &error));
    EXPECT_NE(error.find("is a folder, not a file"), std::string::npos) << error;
    // Root writes through folder modes; /sys takes no files from anyone.
    DataFolder closed(geteuid() == 0 ? "/sys" : (root / "closed").string());
    if (geteuid() != 0) {
        fs::create_directories(closed.path());
        fs::permissions(closed.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(closed.canWrite("Save Data.json", &error));
    EXPECT_NE(error.find("takes no new files"), std::string::npos) << error;
    if (geteuid() != 0) fs::permissions(closed.path(), fs::perms::owner_all);
    // A second object on the same root. The reason given to setReadOnly comes back word for word
    // as the error of a refused write.
    DataFolder held(root.string());
    held.setReadOnly("another program is using the data folder");
    EXPECT_FALSE(held.canWrite("x.json", &error));
    EXPECT_FALSE(held.write("x.json", "{}", &error));
    EXPECT_EQ(error, "another program is using the data folder");
    EXPECT_FALSE(held.rename("Save Data.json", "elsewhere"));
    EXPECT_FALSE(held.remove("Save Data.json"));
    // The refused rename and remove must have left the entry where it was.
    EXPECT_TRUE(fs::is_directory(folder.pathOf("Save Data.json")));
}

TEST_F(DataFolderTest, OneLockAtATime) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.ensureExists());
    {
        // Both locks are in one process, so the lock has to exclude a second holder there too and
        // not just in another program. Both objects are gone at the closing brace, which frees the
        // folder for the next lock.
        DataFolderLock first(folder);
        EXPECT_EQ(first.state(), DataFolderLock::State::Held);
        DataFolderLock second(folder);
        EXPECT_EQ(second.state(), DataFolderLock::State::HeldByAnother);
    }
    DataFolderLock again(folder);
    EXPECT_EQ(again.state(), DataFolderLock::State::Held);
}

// A ".lock" that cannot be opened may be another program's way of holding the folder; a folder
// that takes no ".lock" takes no other file either. Neither is ever this program's.
TEST_F(DataFolderTest, ALockThatCannotBeTakenIsNeverHeld) {
    DataFolder blocked((root / "blocked").string());
    ASSERT_TRUE(blocked.ensureExists());
    // A directory cannot be opened for writing, so this makes opening the lock fail even for root,
    // while the folder around it still takes files.
    fs::create_directory(blocked.pathOf(".lock"));
    DataFolderLock lock(blocked);
    EXPECT_EQ(lock.state(), DataFolderLock::State::Unavailable);
    EXPECT_EQ(lock.problem(), quote(blocked.pathOf(".lock")) + " cannot be opened: Is a directory");

    // Root writes through folder modes; /sys takes no files from anyone.
    DataFolder closed(geteuid() == 0 ? "/sys" : (root / "closed").string());
    if (geteuid() != 0) {
        fs::create_directories(closed.path());
        fs::permissions(closed.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Here the folder is what refuses, so the state is FolderClosed and not Unavailable as above.
    DataFolderLock none(closed);
    EXPECT_EQ(none.state(), DataFolderLock::State::FolderClosed);
    // Only the start is compared: the system's own reason follows the colon and may differ between
    // /sys and a folder closed by its mode.
    EXPECT_TRUE(none.problem().starts_with("the folder " + quote(closed.path()) + " takes no new files: "))
        << none.problem();
    if (geteuid() != 0) fs::permissions(closed.path(), fs::perms::owner_all);
}

TEST_F(DataFolderTest, UserFilesAreBounded) {
    DataFolder folder(root.string());
    ASSERT_TRUE(folder.write("script.txt", "0 key_down Space\n"));
    std::string error;
    EXPECT_EQ(readUserFile(folder.pathOf("script.txt"), 1024, &error).value(), "0 key_down Space\n");
    struct Case {
        std::string path;
        const char* problem;
    };
    // /dev/zero never ends and has no useful size to ask for, so the limit has to hold while
    // reading. 1 << 20 bytes is the "1 MB" of the message.
    for (const Case& c :
         {Case{root.string(), "it is a folder, not a file"}, Case{"/dev/zero", "it is larger than 1 MB"},
          Case{folder.pathOf("none.txt"), "No such file or directory"}}) {
        // Cleared so that a message from the row before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(readUserFile(c.path, size_t(1) << 20, &error)) << c.path;
        EXPECT_EQ(error, c.problem) << c.path;
    }
}

TEST(JsonNesting, DepthIsCountedOutsideStringsAndComments) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_FALSE(jsonNestingProblem(nested(kMaxJsonNesting)));
    EXPECT_EQ(jsonNestingProblem("{\n\"a\":\n" + nested(kMaxJsonNesting) + "}").value(),
              "nested deeper than 64 levels at line 3");
    // The escaped quote does not end the string, so the brace after it is still text and the depth
    // stays at one.
    EXPECT_FALSE(jsonNestingProblem("[\"" + std::string(100, '[') + "\\\"{\"]"));
    EXPECT_FALSE(jsonNestingProblem("// " + std::string(100, '{') + "\n/* [[[[ */ []", true));
    // With false, comments are not skipped and the same 100 braces count as nesting.
    EXPECT_TRUE(jsonNestingProblem("// " + std::string(100, '{'), false));
}

TEST(Printable, ControlBytesAndBytesThatAreNotUtf8AreEscapedAndLongTextCut) {
    EXPECT_EQ(quote("ten"), "\"ten\"");
    // The backslash is doubled too, so an escape in the output cannot be confused with one that
    // was in the text.
    EXPECT_EQ(printable("a\nb\tc\x1b[31m\\\x7f"), "a\\nb\\tc\\x1b[31m\\\\\\x7f");
    std::string cut = printable(std::string(200, 'x'));
    EXPECT_EQ(cut, std::string(80, 'x') + "...");
    // 79 letters and a two-byte é come to 81 bytes, one over the limit of 80, so the whole letter
    // is dropped and 79 remain. In the next check the escape for one bad byte takes four
    // characters, 78 + 4 = 82, and is dropped whole as well.
    EXPECT_EQ(printable(std::string(79, 'x') + "\xc3\xa9"), std::string(79, 'x') + "...");  // no half letter
    EXPECT_EQ(printable(std::string(78, 'x') + "\xff"), std::string(78, 'x') + "...");      // no half escape
    struct Case {
        // The input, then what printable gives, then what validUtf8 gives. The two differ on
        // control characters: validUtf8 escapes just the bytes that are not UTF-8 and lets valid
        // controls through.
        std::string text, printable, valid;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // without the split, the b after \xff would become part of the number.
    for (const Case& c : {
             Case{"caf\xc3\xa9 \xe3\x82\xb9 \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe3\x82\xb9 \xf0\x9f\x9a\x80",
                  "caf\xc3\xa9 \xe3\x82\xb9 \xf0\x9f\x9a\x80"},  // é, ス and a rocket as they are
             Case{"a\xff"
                  "b",
                  "a\\xffb", "a\\xffb"},
             Case{"\xc3", "\\xc3", "\\xc3"},                                            // cut short
             Case{"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},                              // an overlong '/'
             Case{"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},                // a surrogate
             Case{"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
             Case{"\xc2\x9b"
                  "2J",
                  "\\xc2\\x9b"
                  "2J",
                  "\xc2\x9b"
                  "2J"},  // the C1 CSI: valid, not printable
             Case{"\x1b\n", "\\x1b\\n", "\x1b\n"},
         }) {
        EXPECT_EQ(printable(c.text), c.printable) << c.printable;
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.printable;
    }
}

TEST(Printable, LengthCountsCharactersAndRefusesControlsSeparatorsAndTurnarounds) {
    struct Case {
        std::string text;
        // No value means the text is refused, which differs from the 0 of an empty text. "café ス"
        // is 9 bytes but counts as 6.
        std::optional<size_t> length;
    };
    for (const Case& c : {
             Case{"", 0},
             Case{"Ann", 3},
             Case{"caf\xc3\xa9 \xe3\x82\xb9", 6},       // é and ス are one character each
             Case{"\xf0\x9f\x9a\x80", 1},                 // a rocket
             Case{"a\tb", std::nullopt},                    // C0
             Case{"a\x7f", std::nullopt},                   // DEL
             Case{"\xc2\x9b"
                  "2J",
                  std::nullopt},                            // C1
             Case{"a\xe2\x80\xa8", std::nullopt},           // line separator
             Case{"\xe2\x80\xae" "evil", std::nullopt},        // right-to-left override
             Case{"a\xff", std::nullopt},                   // not UTF-8
             Case{"\xc0\xaf", std::nullopt},                // overlong
         })
        EXPECT_EQ(printableLength(c.text), c.length) << printable(c.text);
}

TEST(AppServices, OnlyHttpAddressesWithoutControlCharactersOpen) {
    struct Case {
        const char* address;
        bool openable;
    };
    // The scheme must stand at the very start, so a leading "-" is refused. A space is refused as
    // well, though it is not a control character, while the escaped form %20 passes.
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
    // Keeps the messages below out of the test's own output.
    log.setEchoToStderr(false);
    std::vector<std::pair<LogKind, std::string>> seen;
    // The text arrives as a view, so it is copied into a string before it is kept beyond the call.
    int id = log.subscribe([&](LogKind k, std::string_view m) { seen.emplace_back(k, std::string(m)); });
    log.info("Success");
    log.error("Failed");
    log.unsubscribe(id);
    // Sent after unsubscribing, so it must not be added: the count below stays at two.
    log.warning("unheard");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(LogKind::Plain, std::string("Success")));
    EXPECT_EQ(seen[1], std::make_pair(LogKind::Error, std::string("Failed")));
}

}  // namespace
