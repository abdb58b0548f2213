/*
 * Feeds malformed and oversized replay texts to parseReplay and checks how each error begins. The
 * valid text comes from formatReplay, and most cases are made by cutting or splicing it, so they
 * follow the real layout. Outcomes are turned into strings, which lets one table hold accepted and
 * refused texts alike.
 */
#include <gtest/gtest.h>

#include "engine/app/replay.h"

using namespace engine;

namespace {

// A short replay as the recorder writes it.
std::string goodReplay() {
    Replay r;
    r.program = "0.1.0";
    r.scene = "Main";
    r.game = {{"seed", 7}};
    r.frames.push_back({1.0f / 60, ScreenGeometry{540, 960, 540, 960}, {}});
    r.frames.push_back({1.0f / 60, ScreenGeometry{540, 960, 540, 960}, {}});
    r.finalHash = 0xabc;
    return formatReplay(r);
}

// Only ReplayError becomes text; another exception type passes through and fails the test.
std::string errorOf(const std::string& text) {
    try {
        parseReplay(text, "r.qvr");
    } catch (const ReplayError& e) {
        return e.what();
    }
    return "no error";
}

// The header line with `game` in place of the recorded game part.
std::string withGame(const std::string& game) {
    std::string text = goodReplay();
    size_t at = text.find("\"game\":");
    // The first closing brace ends the game part only because the recorded one is a flat object; a
    // nested object there would be cut too early.
    size_t end = text.find('}', at);
    return text.substr(0, at) + "\"game\":" + game + text.substr(end + 1);
}

TEST(ReplayReader, HostileFilesAreRefusedWithTheirMessages) {
    ASSERT_EQ(errorOf(goodReplay()), "no error");
    // Four levels are well within the limit of 64, and the equal value shows that the splice
    // itself leaves a readable header.
    EXPECT_EQ(parseReplay(withGame("[[[[1]]]]"), "r.qvr").game, Json::parse("[[[[1]]]]"));
    struct Case {
        std::string text, expected;
    };
    // The second case opens one bracket and 70 braces, 71 levels in all, and never closes the
    // braces: the depth is reported rather than the broken syntax.
    const Case cases[] = {
        {withGame(std::string(100000, '[') + std::string(100000, ']')),
         "r.qvr:4: the header is nested deeper than 64 levels at line 1"},
        {withGame("[" + std::string(70, '{') + "]"),
         "r.qvr:4: the header is nested deeper than 64 levels at line 1"},
        {"qvr 1\nprogram 1\nheader {\"scene\": 5}\n", "r.qvr:3: the header cannot be read: "},
        {"qvr 1\nprogram 1\nheader {\"scene\": \"Main\", \"start\": []}\n",
         "r.qvr:3: the header cannot be read: "},
        {goodReplay() + "", "no error"},
        {"qvr 1\nprogram 1\nheader {\"scene\":\"Main\"\n", "r.qvr:3: the header cannot be read: "},
        {"\x1b[2J 1\n", "r.qvr:1: not a Quorvane replay"},
        {[] {
             std::string text = goodReplay();
             // The 10 skips the searched text itself, so the number goes in front of the first of
             // four and makes five.
             size_t at = text.find("\"random\":[") + 10;
             return text.substr(0, at) + "2.6e113," + text.substr(at);
         }(),
         "r.qvr:4: the header cannot be read: random: expected four numbers"},
        {[] {
             std::string text = goodReplay();
             // Here the first number is replaced, so the count stays four and the value itself is
             // what gets refused.
             size_t at = text.find("\"random\":[") + 10;
             return text.substr(0, at) + "2.6e113" + text.substr(text.find(',', at));
         }(),
         "r.qvr:4: the header cannot be read: expected a whole number, found 2.6e+113"},
        {[] {
             std::string text = goodReplay();
             // 1e300 fits a double but not a float, whose largest value is about 3.4e38.
             size_t at = text.find("\"timeScale\":") + 12;
             return text.substr(0, at) + "1e300" + text.substr(text.find_first_of(",}", at));
         }(),
         "r.qvr:4: the header cannot be read: 1e+300 is out of range"},
        {"qvr 99\n", "r.qvr:1: format 99 is not known (this program reads 1)"},
        {"qvr 1\nprogram 1\n\x1b]0;x\x07 step 1\n", "r.qvr:3: '\\x1b]0;x\\x07' before the header"},
    };
    for (const Case& c : cases) {
        std::string error = errorOf(c.text);
        // Searching backwards from position 0 can match only at the start, so a case may leave the
        // end of a message open.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error.substr(0, 200);
    }
    // Frames past what a replay holds, and a huge end count, are refused before any is made.
    std::string text = goodReplay();
    // Keeps just the four lines up to the header; the lines appended below are then 5, 6 and 7,
    // and the error falls on the third.
    std::string head = text.substr(0, text.find("0 step"));
    EXPECT_EQ(errorOf(head + "0 step 0.016\n0 screen 1 1 1 1\n99999999 key_down Space\nend 1 0\n"),
              "r.qvr:7: more frames than a replay can hold");
    EXPECT_EQ(errorOf(head + "0 step 0.016\n0 screen 1 1 1 1\nend 999999999999 0\n"),
              "r.qvr:7: more frames than a replay can hold");
}

}  // namespace
