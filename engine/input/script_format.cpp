// The input script: one event per line, "FRAME VERB ARGS...", '#' to the end of a line is a comment.
// The verbs are listed in docs/scripted-input.md.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/io/printable.h"

namespace engine {
namespace {

constexpr int kMaxFingerId = 63;

// Pairs a script word with its event type. The same table serves both directions:
// parseInputScriptLine looks a name up to get the type, and verbName looks a type up to get the
// name. A new entry also needs its arguments handled in readEvent and in formatInputEvent.
struct Verb {
    std::string_view name;
    InputEventType type;
};
constexpr Verb kVerbs[] = {
    {"key_down", InputEventType::KeyDown},
    {"key_up", InputEventType::KeyUp},
    {"mouse_move", InputEventType::MouseMove},
    {"mouse_down", InputEventType::MouseDown},
    {"mouse_up", InputEventType::MouseUp},
    {"touch_began", InputEventType::TouchBegan},
    {"touch_moved", InputEventType::TouchMoved},
    {"touch_ended", InputEventType::TouchEnded},
    {"touch_canceled", InputEventType::TouchCanceled},
    {"pad_connect", InputEventType::GamepadConnect},
    {"pad_disconnect", InputEventType::GamepadDisconnect},
    {"pad_down", InputEventType::GamepadDown},
    {"pad_up", InputEventType::GamepadUp},
    {"pad_stick", InputEventType::GamepadStick},
    {"text", InputEventType::Text},
    {"resize", InputEventType::Resize},
    {"quit", InputEventType::Quit},
    {"focus_lost", InputEventType::FocusLost},
    {"focus_gained", InputEventType::FocusGained},
};

// A type missing from the table yields an empty name, so each type that gets formatted needs its
// entry in kVerbs.
std::string_view verbName(InputEventType type) {
    for (const Verb& v : kVerbs)
        if (v.type == type) return v.name;
    return {};
}

// Reads one line; throws a plain message that the caller turns into an InputScriptError.
class LineReader {
public:
    // Holds only a view of the line, as do the words it hands out, so the script text must outlive
    // both.
    explicit LineReader(std::string_view line) : rest_(line) {}

    // The next word, or empty at the end of the line (a comment ends it too).
    std::string_view word() {
        skipSpace();
        if (rest_.empty() || rest_.front() == '#') return {};
        // With nothing after the word, end is npos and substr takes the rest. '#' is among the
        // stops, so "5#note" gives the word 5 and leaves the comment for the next call.
        size_t end = rest_.find_first_of(" \t\r#");
        std::string_view w = rest_.substr(0, end);
        rest_.remove_prefix(w.size());
        return w;
    }
    bool atEnd() {
        skipSpace();
        return rest_.empty() || rest_.front() == '#';
    }
    std::string_view need(const char* what) {
        std::string_view w = word();
        if (w.empty()) throw std::string("missing ") + what;
        return w;
    }
    // The whole word has to be digits with an optional minus: from_chars stops at the first
    // character it cannot use, so "12x" leaves ptr short of the end and is refused, as are "+5"
    // and a number too big for int. Both bounds are allowed values.
    int integer(const char* what, int lo, int hi) {
        std::string_view w = need(what);
        int value = 0;
        auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || ptr != w.data() + w.size() || value < lo || value > hi)
            throw std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi) + ", not '" + printable(w) + "'";
        return value;
    }
    float number(const char* what) {
        std::string_view w = need(what);
        float value = 0;
        auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // from_chars also accepts the words "inf" and "nan", which the isfinite test keeps out of
        // positions.
        if (ec != std::errc() || ptr != w.data() + w.size() || !std::isfinite(value))
            throw std::string(what) + " must be a number, not '" + printable(w) + "'";
        return value;
    }
    Vec2 point(const char* xWhat, const char* yWhat) {
        float x = number(xWhat);
        return {x, number(yWhat)};
    }
    // A double-quoted string with \", \\ and \n escapes.
    std::string quoted() {
        skipSpace();
        if (rest_.empty() || rest_.front() != '"') throw std::string("text must be in double quotes");
        std::string out;
        // Starts at 1, past the opening quote. A '#' or a space in here is plain text, since only
        // word() and atEnd() give them a meaning.
        for (size_t i = 1; i < rest_.size(); ++i) {
            char c = rest_[i];
            if (c == '"') {
                rest_.remove_prefix(i + 1);
                return out;
            }
            if (c == '\\') {
                // The ++i steps onto the escaped character, and the end test comes first so that a
                // backslash ending the line is refused rather than read past.
                if (++i == rest_.size() || (rest_[i] != '"' && rest_[i] != '\\' && rest_[i] != 'n'))
                    throw std::string("only \\\", \\\\ and \\n may follow a backslash in text");
                c = rest_[i] == 'n' ? '\n' : rest_[i];
            }
            out += c;
        }
        throw std::string("text has no closing quote");
    }

private:
    // '\r' counts as space, so lines ending in CR LF read like those ending in LF;
    // parseInputScript cuts at LF only.
    void skipSpace() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t' || rest_.front() == '\r'))
            rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

int keyCode(LineReader& in) {
    std::string_view w = in.need("key");
    if (auto key = keyFromName(w)) return int(*key);
    int code = 0;
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), code);
    // From 4 (A): 1 to 3 are no keys but the keyboard's error reports, and written as numbers
    // they would read back as the digit keys "1" to "3".
    if (ec == std::errc() && ptr == w.data() + w.size() && code >= 4 && code < kKeyCount) return code;
    throw "unknown key '" + printable(w) + "'";
}

int buttonCode(LineReader& in) {
    std::string_view w = in.need("gamepad button");
    if (auto code = gamepadButtonFromName(w)) return *code;
    int code = 0;
    auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), code);
    if (ec == std::errc() && ptr == w.data() + w.size() && isGamepadButtonCode(code)) return code;
    throw "unknown gamepad button '" + printable(w) + "'";
}

// Fills just the fields its type uses; the others keep their initial values. Arguments are read in
// the order the script gives them, and formatInputEvent has to write them in that same order for a
// formatted line to read back.
InputEvent readEvent(InputEventType type, LineReader& in) {
    InputEvent e{type};
    switch (type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            e.code = keyCode(in);
            break;
        case InputEventType::MouseMove:
            e.position = in.point("x", "y");
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
            e.code = in.integer("mouse button", 0, kMouseButtonCount - 1);
            break;
        case InputEventType::TouchBegan:
        case InputEventType::TouchMoved:
        case InputEventType::TouchEnded:
            e.code = in.integer("finger id", 0, kMaxFingerId);
            e.position = in.point("x", "y");
            break;
        case InputEventType::TouchCanceled:
            e.code = in.integer("finger id", 0, kMaxFingerId);
            break;
        case InputEventType::GamepadConnect:
        case InputEventType::GamepadDisconnect:
        case InputEventType::Quit:
        case InputEventType::FocusLost:
        case InputEventType::FocusGained:
            break;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp:
            e.code = buttonCode(in);
            break;
        case InputEventType::GamepadStick:
            e.position = in.point("stick x", "stick y");
            if (std::abs(e.position.x) > 1 || std::abs(e.position.y) > 1)
                throw std::string("stick values must be from -1 to 1");
            break;
        case InputEventType::Text:
            e.text = in.quoted();
            break;
        case InputEventType::Resize:
            e.position = in.point("width", "height");
            if (e.position.x <= 0 || e.position.y <= 0) throw std::string("window size must be positive");
            break;
    }
    return e;
}

void appendNumber(std::string& out, float value) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f becomes 0.1. Such text fits well within 32 characters, so ec needs no check.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out.append(buffer, end);
}

}  // namespace

InputScriptError::InputScriptError(const std::string& source, int line, const std::string& problem)
    : std::runtime_error(source + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem),
      line_(line) {}

// Gives nothing for a blank or comment-only line and throws InputScriptError for a bad one. The
// helpers throw std::string because they know neither the source nor the line number; the catch
// below adds both. A bare literal thrown by a helper would slip past that catch, so each message
// has to be a std::string.
std::optional<ScriptedEvent> parseInputScriptLine(std::string_view line, const std::string& source,
                                                  int lineNumber) {
    LineReader in(line);
    if (in.atEnd()) return std::nullopt;
    try {
        int frame = in.integer("frame", 0, std::numeric_limits<int>::max());
        std::string_view name = in.need("verb");
        auto verb =
            std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return v.name == name; });
        if (verb == std::end(kVerbs)) throw "unknown verb '" + printable(name) + "'";
        InputEvent event = readEvent(verb->type, in);
        if (!in.atEnd()) throw "unexpected '" + printable(in.word()) + "' after " + std::string(name);
        return ScriptedEvent{frame, std::move(event)};
    } catch (const std::string& problem) {
        throw InputScriptError(source, lineNumber, problem);
    }
}

std::vector<ScriptedEvent> parseInputScript(std::string_view text, const std::string& source) {
    std::vector<ScriptedEvent> events;
    int lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // find gives npos on a last line without a newline; end + 1 would then wrap to 0 and the
        // loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (auto event = parseInputScriptLine(line, source, lineNumber)) events.push_back(std::move(*event));
    }
    // Lines may come in any order of frames. The sort is stable so that events of one frame keep
    // the order of their lines, which matters for a key_down followed by its key_up.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    return events;
}

// The inverse of parseInputScriptLine, without a newline at the end. Frame 12 with a mouse move to
// 3.5, 40 gives "12 mouse_move 3.5 40".
std::string formatInputEvent(int frame, const InputEvent& e) {
    std::string out = std::to_string(frame);
    out += ' ';
    out += verbName(e.type);
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            std::string_view name = keyName(Key(e.code));
            out += ' ';
            out += name.empty() ? std::to_string(e.code) : std::string(name);
            break;
        }
        case InputEventType::MouseMove:
        case InputEventType::GamepadStick:
        case InputEventType::Resize:
            appendNumber(out, e.position.x);
            appendNumber(out, e.position.y);
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp:
        case InputEventType::TouchCanceled:
            out += ' ' + std::to_string(e.code);
            break;
        case InputEventType::TouchBegan:
        case InputEventType::TouchMoved:
        case InputEventType::TouchEnded:
            out += ' ' + std::to_string(e.code);
            appendNumber(out, e.position.x);
            appendNumber(out, e.position.y);
            break;
        case InputEventType::GamepadDown:
        case InputEventType::GamepadUp:
            out += ' ' + std::string(gamepadButtonName(e.code));
            break;
        case InputEventType::Text:
            out += " \"";
            for (char c : e.text) {
                // Writes the three escapes quoted() understands. A raw newline has to become \n
                // here, because parseInputScript would cut the line at it.
                if (c == '"' || c == '\\') out += '\\';
                out += c == '\n' ? std::string("\\n") : std::string(1, c);
            }
            out += '"';
            break;
        case InputEventType::GamepadConnect:
        case InputEventType::GamepadDisconnect:
        case InputEventType::Quit:
        case InputEventType::FocusLost:
        case InputEventType::FocusGained:
            break;
    }
    return out;
}

}  // namespace engine
