// A replay's text reads back to the same replay, and a damaged one is refused with its line.
#include <gtest/gtest.h>

#include "engine/app/replay.h"

using namespace engine;

namespace {

// 700 frames; `uneven` gives them the time steps of a window (else 1/60 s each).
Replay sample(bool uneven) {
    Replay r;
    r.program = "9.9.9";
    r.scene = "Sandbox";
    r.game = {{"seed", 123456}, {"ship", 2}};
    r.start.clock.time = 12.345678901234;
    r.start.clock.frameCount = 741;
    r.start.clock.timeScale = 0.5f;
    r.start.physicsAccumulator = 0.0133333;
    // 0xFFFFFFFF is the largest 32-bit value; a reader that went through signed 32-bit numbers
    // would not bring it back.
    r.start.random = {1u, 2u, 0xFFFFFFFFu, 4u};
    r.held = {InputEvent::keyDown(Key::Left), InputEvent::touchBegan(0, {270.25f, 800.5f}),
              InputEvent::gamepadConnect(), InputEvent::gamepadStick({-0.3f, 0.7f})};
    const ScreenGeometry small{540, 960, 540, 960}, big{1080, 1920, 2160, 3840};
    // Uneven steps, a resize half-way, events in some frames only.
    for (int i = 0; i < 700; ++i) {
        // In the uneven case every third frame takes 1/60 s and the others grow by a microsecond
        // per index (about 0.0069454 at 1, 0.0069464 at 2), so no frame repeats the step before
        // it.
        float step = !uneven ? 1 / 60.0f : i % 3 == 0 ? 1 / 60.0f : 0.0069444445f + i * 1e-6f;
        ReplayFrame f{step, i < 400 ? small : big, {}};
        if (i == 5) f.events = {InputEvent::keyDown(Key::Space), InputEvent::keyUp(Key::Space)};
        // The typed text holds quotes and a line break, which would split or end its line early if
        // they were written as they are.
        if (i == 401) f.events = {InputEvent::resize({1080, 1920}), InputEvent::typed("a \"b\"\n")};
        r.frames.push_back(f);
    }
    // Both this first hash and the final one need more than the 53 significant bits of a double,
    // so a hash read as a floating-point number would come back changed.
    r.hashes = {{300, 0x0123456789ABCDEFull}, {600, 42}};
    r.finalHash = 0xFEDCBA9876543210ull;
    return r;
}

// Compares floating-point fields exactly, with no tolerance: a replay has to bring back the very
// same steps and clock, as small differences would add up over its frames.
void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.scene, b.scene);
    EXPECT_EQ(a.game, b.game);
    EXPECT_EQ(a.start.clock.time, b.start.clock.time);
    EXPECT_EQ(a.start.clock.frameCount, b.start.clock.frameCount);
    EXPECT_EQ(a.start.clock.timeScale, b.start.clock.timeScale);
    EXPECT_EQ(a.start.physicsAccumulator, b.start.physicsAccumulator);
    EXPECT_EQ(a.start.random, b.start.random);
    EXPECT_EQ(a.held, b.held);
    // Stops here when the counts differ, since the loop below indexes both lists by the length of
    // the first.
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_EQ(a.frames[i].step, b.frames[i].step) << i;
        EXPECT_EQ(a.frames[i].screen, b.frames[i].screen) << i;
        EXPECT_EQ(a.frames[i].events, b.frames[i].events) << i;
    }
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_EQ(a.finalHash, b.finalHash);
}

}  // namespace

TEST(ReplayFormat, ReadsBackExactlyWhatWasWritten) {
    for (bool uneven : {true, false}) {
        Replay r = sample(uneven);
        std::string text = formatReplay(r);
        expectSame(parseReplay(text, "r.qvr"), r);
        // Steps and screens are written only where they change: 18 lines for even frames.
        if (!uneven) {
            // Four lines up to the header, four held inputs, one step, two screens (frames 0 and
            // 400), four events, two hashes and the end line: 4 + 4 + 1 + 2 + 4 + 2 + 1 = 18.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18) << text;
        }
    }
}

TEST(ReplayFormat, DamagedFilesAreRefusedWithTheirLine) {
    const std::string good = formatReplay(sample(false));
    // Swaps the first line that begins with the given text. The search includes the preceding
    // newline, so a match inside a line does not count and the very first line cannot be replaced.
    // The old line's own newline is kept, so later lines keep their numbers.
    auto replaceLine = [&](const std::string& startsWith, const std::string& with) {
        size_t at = good.find("\n" + startsWith) + 1;
        size_t end = good.find('\n', at);
        return good.substr(0, at) + with + good.substr(end);
    };
    struct Case {
        std::string text;
        // A part of the expected error, or empty when the text must be accepted.
        std::string message;
    };
    const Case cases[] = {
        {"", "r.qvr: an empty file, not a replay"},
        {good.substr(0, good.rfind("end")), "r.qvr: cut short: it has no end line"},
        {good.substr(0, good.find("header") + 40), "r.qvr: cut short: its last line is not complete"},
        {good.substr(0, good.find("header") + 40) + "\n", "r.qvr:4: the header cannot be read"},
        {good.substr(0, good.find("header")), "r.qvr: cut short before its header"},
        {"PNG\x1a\n", "r.qvr:1: not a Quorvane replay"},
        {"qvr 1\nprogram 0.1.0\nheader {}\n", "r.qvr:3: the header cannot be read"},
        {replaceLine("qvr", "qvr 2"), "r.qvr:2: format 2 is not known (this program reads 1)"},
        {replaceLine("header", "header {\"scene\":"), "r.qvr:4: the header cannot be read"},
        {replaceLine("header", "header {\"scene\":\"Main\"}"), "r.qvr:4: the header cannot be read"},
        {replaceLine("5 key_down", "5 key_down Spaec"), "r.qvr:11: unknown key 'Spaec'"},
        {replaceLine("5 key_down", "3 key_down Space"), ""},  // earlier frame, still in order
        {replaceLine("401 resize", "4 resize 10 10"), "comes after a later one"},
        {replaceLine("300 hash", "300 hash zz"), "a hash line needs a frame count and a hash"},
        {replaceLine("0 step", "0 step -1"), "a step needs seconds from 0 to 10"},
        {replaceLine("0 screen", "0 screen 540 960"), "a screen line needs four sizes"},
        {replaceLine("0 screen", "# no screen"), "frame 0 has no screen size"},
        {good + "0 quit\n", "a line after the end line"},
        {replaceLine("end", "end 99999999 0"), "more frames than a replay can hold"},
        {replaceLine("end", "end 10 0"), "the end line counts fewer frames than there are"},
        {replaceLine("held key_down", "held warp"), "unknown verb 'warp'"},
    };
    for (const Case& c : cases) {
        if (c.message.empty()) {
            EXPECT_NO_THROW(parseReplay(c.text, "r.qvr"));
            continue;
        }
        try {
            parseReplay(c.text, "r.qvr");
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted a replay that should fail with: " << c.message;
        } catch (const ReplayError& e) {
            // Looks for the message anywhere in the error, because some cases give only the reason
            // and leave out the file and line.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
