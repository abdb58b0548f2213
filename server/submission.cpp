/*
 * Checks a submission using nothing but its own text: the player name, the claimed score, and the
 * replay's outline read line by line. checkReplay goes from cheap checks to specific ones: bytes,
 * format, version, header, and then the end line. It stops at the first problem with a Refusal,
 * whose status separates an unreadable file (400) from a readable one that cannot rank (422). The
 * hash and id functions give the same file and claim the same name each time, and the day and
 * board checks fix which board names exist. Nothing is kept between calls.
 */
#include "server/submission.h"

#include <openssl/evp.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/io/printable.h"

namespace server {

namespace {

using engine::quote;

Refusal malformed(std::string reason) {
    return {400, "not a replay the game can read: " + std::move(reason)};
}

Refusal unranked(std::string reason) {
    return {422, "not a run that ranks: " + std::move(reason)};
}

// Lines without their '\r', comments and blank lines left out.
class Lines {
public:
    // Holds a view, not a copy, so the text must outlive this object and the lines it returns.
    explicit Lines(std::string_view text) : text_(text) {}
    std::optional<std::string_view> next() {
        while (at_ < text_.size()) {
            size_t end = text_.find('\n', at_);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(at_, end - at_);
            // Without a final newline this lands one past the size, and the loop condition then
            // ends the reading.
            at_ = end + 1;
            // The '\r' goes before the blank test, so an empty line of a CRLF file is skipped too.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;
            return line;
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

// Unlike Lines, this does not skip comments: a '#' line after the end line becomes the last line
// and the replay is refused.
std::string_view lastLine(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    size_t start = text.rfind('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

// Capital digits and empty text both fail, so a hash has one spelling.
bool isHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return !text.empty();
}

// The game's part of the header must be one of a run from the title or of --scene Main.
std::optional<Refusal> checkGame(const nlohmann::json& game) {
    if (!game.is_object()) return malformed("its header has no \"game\" object");
    // A missing key or a value that is not a boolean reads as false.
    const auto flag = [&](const char* key) {
        auto it = game.find(key);
        return it != game.end() && it->is_boolean() && it->get<bool>();
    };
    if (flag("customizedGame")) return unranked("a custom game is not ranked");
    if (flag("invulnerable")) return unranked("a run in which the ship takes no hits is not ranked");
    // An absent key means the usual start. When present it must be the integer 0; null or 0.0 is
    // refused.
    if (auto it = game.find("startStage"); it != game.end() && !(it->is_number_integer() && *it == 0))
        return unranked("a run started at a later stage is not ranked");
    if (auto it = game.find("grants"); it != game.end() && !(it->is_array() && it->empty()))
        return unranked("a run given power-ups at its start is not ranked");
    // Here null means the same as absent: the run is no practice.
    if (auto it = game.find("practice"); it != game.end() && !it->is_null())
        return unranked("a practice is not ranked");
    // A daily run names its day; the game ranks it on that day's board.
    if (auto it = game.find("daily");
        it != game.end() && !it->is_null() && !(it->is_string() && isDay(it->get<std::string>())))
        return malformed("its daily run's day is not a date YYYYMMDD");
    if (auto it = game.find("gameSpeed"); it != game.end() && !(it->is_number_integer() && *it == 100))
        return unranked("a run at another speed than the usual is not ranked");
    return std::nullopt;
}

}  // namespace

// An empty result means the name is accepted. The length is compared in characters as
// printableLength counts them, and a name without a length is refused.
std::optional<Refusal> checkPlayerName(std::string_view name) {
    const std::optional<size_t> length = engine::printableLength(name);
    const bool blank = name.find_first_not_of(' ') == std::string_view::npos;
    if (!length || *length == 0 || *length > kMaxNameCharacters || blank)
        return Refusal{400, "the player name must be 1 to 16 printable characters, not " + quote(name)};
    return std::nullopt;
}

std::optional<int64_t> readClaimedScore(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "120x" stops early, empty text has no digits, and a number
    // beyond int64_t reports a range error. All give no score.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

ReplayCheck checkReplay(std::string_view body, const std::string& version) {
    ReplayCheck check;
    if (body.empty()) return {{}, malformed("the body is empty")};
    for (size_t i = 0; i < body.size();) {
        const auto byte = static_cast<unsigned char>(body[i]);
        // Tested at the first byte of each sequence; tab and line breaks are the control bytes
        // below 0x20 that pass.
        if (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t')
            return {{}, malformed("it holds a control byte")};
        const size_t length = engine::utf8SequenceLength(body.substr(i));
        if (length == 0) return {{}, malformed("it is not UTF-8 text")};
        i += length;
    }
    Lines lines(body);
    const std::optional<std::string_view> format = lines.next();
    // The prefix is tested apart from the number, so that "qvr 2" gets a reason naming its format
    // and any other file a plainer one.
    if (!format || format->rfind("qvr ", 0) != 0) return {{}, malformed("it does not begin with \"qvr 1\"")};
    if (*format != "qvr 1")
        return {
            {},
            malformed("its format " + quote(format->substr(4)) + " is not one this server reads (qvr 1)")};
    const std::optional<std::string_view> program = lines.next();
    if (!program || program->rfind("program ", 0) != 0)
        return {{}, malformed("the line after the format must name the program")};
    ReplayFacts facts;
    facts.program = std::string(program->substr(8));
    // Versions are compared as exact text, before the header is read, so a header from another
    // version is never judged by these rules.
    if (facts.program != version)
        return {{},
                {422, "recorded by version " + quote(facts.program) +
                          " of the game; this server verifies runs of " + "version " + quote(version)}};
    const std::optional<std::string_view> header = lines.next();
    if (!header || header->rfind("header ", 0) != 0) return {{}, malformed("it has no header line")};
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json json = nlohmann::json::parse(header->substr(7), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return {{}, malformed("its header is not a JSON object")};
    auto scene = json.find("scene");
    if (scene == json.end() || !scene->is_string()) return {{}, malformed("its header names no scene")};
    if (*scene != "Main") return {{}, unranked("it plays the scene " + quote(scene->get<std::string>()))};
    if (std::optional<Refusal> refusal = checkGame(json.value("game", nlohmann::json())))
        return {{}, *refusal};

    // "end N HASH": the end of a whole file.
    const std::string_view end = lastLine(body);
    // The search starts after "end ", so in "end 5400 9f3a" it finds index 8: the count is the 4
    // characters from 4, the hash starts at 9.
    const size_t space = end.find(' ', 4);
    if (end.rfind("end ", 0) != 0 || space == std::string_view::npos || !isHex(end.substr(space + 1)))
        return {{}, malformed("it has no end line (cut short?)")};
    std::string_view count = end.substr(4, space - 4);
    auto [stop, ec] = std::from_chars(count.data(), count.data() + count.size(), facts.frames);
    if (ec != std::errc() || stop != count.data() + count.size() || facts.frames <= 0)
        return {{}, malformed("its end line has no frame count")};
    // Set last, so each refusal above leaves facts empty, which is how a caller tells the two
    // apart.
    check.facts = std::move(facts);
    return check;
}

std::string contentHash(std::string_view body) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(body.data(), body.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // High half first: byte 0xa7 becomes "a7", and the 32 bytes of SHA-256 become 64 digits.
    for (unsigned int i = 0; i < size; ++i) out += {kHex[digest[i] >> 4], kHex[digest[i] & 15]};
    return out;
}

// Changing the joined text or the length gives known files new ids, so a repeat would no longer
// meet its earlier run; isRunId expects the same 32 digits.
std::string runId(std::string_view body, int64_t claimedScore) {
    return contentHash(contentHash(body) + " " + std::to_string(claimedScore)).substr(0, 32);
}

bool isRunId(std::string_view text) {
    return text.size() == 32 && isHex(text);
}

bool isDay(std::string_view text) {
    if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto number = [&](size_t at, size_t size) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + size, value);
        return value;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February follows the leap rule: 20240229 is a day, 20230229 is not, since 2023 gives 28.
    const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table; month 00 would otherwise read in front of
    // it.
    return year >= 2000 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
}

bool isBoardName(std::string_view board) {
    if (board == "normal" || board == "hard" || board == "endless") return true;
    constexpr std::string_view kDaily = "daily-";
    // The first substr may come out shorter than the prefix and simply not match; the second runs
    // after a match, so its start is within the name.
    return board.substr(0, kDaily.size()) == kDaily && isDay(board.substr(kDaily.size()));
}

}  // namespace server
