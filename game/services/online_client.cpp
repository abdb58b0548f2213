/*
 * Sends requests to a leaderboard server and acts on the answers when they come. Each request is
 * entered in waiting under its ticket, with its kind and key; Update matches answers by ticket and
 * hands them to Answered, which removes an outbox file, fills a board or writes a replay.
 * Submissions go through a file first: Submit writes it, SendEntry builds the request from its
 * text, and SendPending feeds files kept earlier into the same path. SetFolder must come before
 * Submit and SendPending, which do nothing without a writable folder.
 */
#include "game/services/online_client.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/io/files.h"
#include "engine/io/log.h"
#include "engine/io/printable.h"

namespace game {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

constexpr double kSecondsToFinish = 3;

// A refusal that will not change if the same submission comes again: the entry is dropped.
bool RefusedForGood(int status) {
    // A 400 or 404 is final. 408 (timeout) and 429 (too many requests) may pass, as may a 5xx or
    // status 0, so those keep the entry.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

std::string ErrorOf(const engine::HttpAnswer& answer) {
    if (answer.status == 0) return answer.error.empty() ? "no answer" : answer.error;
    // With exceptions switched off, a body that is not JSON gives a discarded value; is_object()
    // is then false and the status number is reported instead.
    json body = json::parse(answer.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return engine::printable(body["error"].get<std::string>(), engine::kMaxLongChars);
    return "the server answered " + std::to_string(answer.status);
}

// A field of a server's answer, or `fallback` when it is missing or of another kind: what a
// server answers is not trusted to be well formed.
int64_t NumberOr(const json& object, const char* key, int64_t fallback) {
    const auto it = object.find(key);
    // A number written with a fraction, such as 12.0, is not an integer to the parser and gives
    // the fallback.
    return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::string TextOr(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A name for the outbox file: letters, digits and '-' of the replay's own name.
std::string EntryName(const std::string& name) {
    // "2024-03-05 14:07" becomes "2024-03-051407". Different names can end up equal this way;
    // Submit numbers the files to keep them apart. The cast is needed because isalnum is undefined
    // for negative char values.
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') out += c;
    return out.empty() ? "run" : out.substr(0, 64);
}

}  // namespace

OnlineClient::OnlineClient(std::unique_ptr<engine::HttpClient> client)
    : http(client ? std::move(client) : std::make_unique<engine::HttpClient>()) {}

OnlineClient::~OnlineClient() {
    log = nullptr;  // the program's log is gone by now
    // Only submissions are worth a delay at exit; boards and replays can be asked for again.
    const bool sending = std::any_of(waiting.begin(), waiting.end(),
                                     [](const auto& w) { return w.second.kind == Kind::Submission; });
    if (!sending) return;
    http->finish(kSecondsToFinish);
    // Takes the answers that arrived during the wait, so runs the server accepted leave the outbox
    // and are not sent again at the next start.
    Update();
}

void OnlineClient::SetFolder(const engine::DataFolder* dataFolder, engine::Log* theLog) {
    folder = dataFolder ? std::make_unique<engine::DataFolder>(*dataFolder) : nullptr;
    log = theLog;
}

bool OnlineClient::Submit(const OnlineSettings& settings, const std::string& replay, int64_t score,
                          const std::string& name) {
    if (!settings.Enabled() || !folder || !folder->writable() || replay.empty()) return false;
    const json entry{
        {"address", settings.address}, {"player", settings.playerName}, {"score", score}, {"replay", replay}};
    std::string file = std::string(kOutboxFolder) + "/" + EntryName(name) + ".json";
    // A second "abc" becomes "abc-2.json", the next "abc-3.json", so a kept run is not
    // overwritten.
    for (int n = 2; folder->exists(file); ++n)
        file = std::string(kOutboxFolder) + "/" + EntryName(name) + "-" + std::to_string(n) + ".json";
    std::string error;
    // With the replace handler, bytes that are not valid UTF-8 are substituted; by default dump
    // would throw on them.
    const std::string text = entry.dump(-1, ' ', false, json::error_handler_t::replace);
    // Kept first: if the program stops before the answer, the next start sends it.
    if (!folder->write(file, text, &error) && log)
        log->warning("the run for the online leaderboard is not kept: " + error);
    // Sent even if the write failed: the run then has this one chance, and the result is still
    // true.
    SendEntry(file, text);
    return true;
}

// Sends whatever .json files the folder holds, including one whose request from Submit is still
// under way, so this call belongs before the first Submit.
void OnlineClient::SendPending(const OnlineSettings& settings) {
    if (pendingSent || !settings.Enabled() || !folder || !folder->writable()) return;
    // Set only after the checks, so a call with settings disabled does not use up the one pass.
    pendingSent = true;
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code a missing outbox gives an empty loop instead of an exception.
    for (const auto& e : fs::directory_iterator(folder->pathOf(kOutboxFolder), ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".json")
            files.push_back(std::string(kOutboxFolder) + "/" + e.path().filename().string());
    // Directory order is unspecified; sorting makes the sending order repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        if (std::optional<std::string> text = folder->read(file)) SendEntry(file, *text);
    if (log && !files.empty())
        log->info("sending " + std::to_string(files.size()) + " kept run" + (files.size() == 1 ? "" : "s") +
                  " to the online leaderboard");
}

void OnlineClient::SendEntry(const std::string& file, const std::string& text) {
    json entry = json::parse(text, nullptr, false);
    // The order of the tests matters: value() throws on anything but an object. A missing field
    // comes back as null and fails its type test.
    const bool usable = entry.is_object() && entry.value("address", json()).is_string() &&
                        entry.value("player", json()).is_string() &&
                        entry.value("score", json()).is_number_integer() &&
                        entry.value("replay", json()).is_string();
    if (!usable) {
        if (log) log->warning("the kept run " + engine::quote(file) + " cannot be read: it is left aside");
        // The new extension is no longer .json, so SendPending passes the file by at later starts.
        folder->rename(file, file + ".unreadable");
        return;
    }
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Post;
    // The address and player come from the entry, not from the present settings: a run kept before
    // a change of address still goes to the server it was made for.
    request.address = entry["address"].get<std::string>();
    request.path = "/v1/runs?name=" + engine::encodeQueryValue(entry["player"].get<std::string>()) +
                   "&score=" + std::to_string(entry["score"].get<int64_t>());
    request.body = entry["replay"].get<std::string>();
    request.timeoutSeconds = 30;
    waiting[http->send(std::move(request))] = {Kind::Submission, file};
}

// Needs only a usable address. While a request for the board is under way, further calls send
// nothing.
void OnlineClient::FetchBoard(const OnlineSettings& settings, const std::string& board) {
    Board& b = boards[board];
    if (settings.address.empty() || !OnlineSettings::AddressProblem(settings.address).empty()) {
        b = {Board::State::Failed, {}, "no online leaderboard is set"};
        return;
    }
    if (b.state == Board::State::Loading) return;
    // Only the state changes here; rows from an earlier answer stay readable until the new one
    // arrives.
    b.state = Board::State::Loading;
    engine::HttpRequest request;
    request.address = settings.address;
    request.path = "/v1/leaderboards/" + engine::encodeQueryValue(board) + "?limit=100";
    waiting[http->send(std::move(request))] = {Kind::Board, board};
}

// A board not asked for yet gives a shared empty one in state None. The reference stays valid as
// boards are added, but its content changes when an answer comes in.
const OnlineClient::Board& OnlineClient::BoardNamed(const std::string& board) const {
    static const Board none;
    auto it = boards.find(board);
    return it == boards.end() ? none : it->second;
}

void OnlineClient::DownloadReplay(const OnlineSettings& settings, const std::string& id) {
    if (settings.address.empty() || !OnlineSettings::AddressProblem(settings.address).empty()) return;
    engine::HttpRequest request;
    request.address = settings.address;
    request.path = "/v1/runs/" + engine::encodeQueryValue(id) + "/replay";
    request.timeoutSeconds = 30;
    waiting[http->send(std::move(request))] = {Kind::Replay, id};
}

std::optional<std::string> OnlineClient::TakeDownloaded() {
    // Hands the path over once; the next call gives nothing until another download ends. There is
    // one slot, so a second download finished before the first is taken replaces it.
    return std::exchange(downloaded, std::nullopt);
}

void OnlineClient::Update() {
    for (auto& [ticket, answer] : http->takeAnswers()) {
        auto it = waiting.find(ticket);
        if (it == waiting.end()) continue;
        // Copied because erase destroys the entry. It is erased before the answer is handled, so a
        // ticket is acted on once.
        const Pending pending = it->second;
        waiting.erase(it);
        Answered(pending, answer);
    }
}

size_t OnlineClient::Outstanding() const {
    return waiting.size();
}

void OnlineClient::Answered(const Pending& pending, const engine::HttpAnswer& answer) {
    const bool ok = answer.status >= 200 && answer.status < 300;
    // Every answer resets this, whatever its kind, so a later success clears an earlier failure.
    lastProblem = ok ? std::string() : ErrorOf(answer);
    switch (pending.kind) {
        case Kind::Submission:
            if (ok || RefusedForGood(answer.status)) {
                if (log)
                    log->info(ok ? "the online leaderboard took the run"
                                 : "the online leaderboard refused the run: " + lastProblem);
                // The key is the outbox file. Removing it is what stops the run from being sent
                // again.
                if (folder) folder->remove(pending.key);
            } else if (log) {
                log->warning("the run is kept to be sent at the next start: " + lastProblem);
            }
            break;
        case Kind::Board: {
            Board& b = boards[pending.key];
            json body = json::parse(answer.body, nullptr, false);
            if (!ok || !body.is_object() || !body.contains("runs") || !body["runs"].is_array()) {
                // The whole board is replaced on failure, so earlier rows go too.
                b = {Board::State::Failed, {}, ok ? "the server's answer cannot be read" : lastProblem};
                break;
            }
            b = {Board::State::Shown, {}, {}};
            for (const json& r : body["runs"]) {
                if (!r.is_object()) continue;
                Row row;
                row.rank = NumberOr(r, "rank", 0);
                row.score = NumberOr(r, "score", 0);
                row.seed = NumberOr(r, "seed", 0);
                // Clamped while still 64 bits wide so that the narrowing cannot overflow: 250
                // becomes 99, and a missing ship becomes -1.
                row.ship = static_cast<int32_t>(std::clamp<int64_t>(NumberOr(r, "ship", -1), -1, 99));
                row.player = engine::printable(TextOr(r, "player"), 16 * 4);
                row.date = engine::printable(TextOr(r, "date"), 32);
                row.id = TextOr(r, "id");
                b.rows.push_back(std::move(row));
            }
            break;
        }
        case Kind::Replay: {
            if (!ok || !folder || !folder->writable()) break;
            // The id names the file: 32 hex digits, nothing else reaches the path.
            const std::string& id = pending.key;
            if (id.size() != 32 || id.find_first_not_of("0123456789abcdef") != std::string::npos) break;
            const std::string file = "replays/online-" + id + ".qvr";
            std::string error;
            // The path is published only after the write succeeded, so TakeDownloaded does not
            // name a file that failed to be written.
            if (folder->write(file, answer.body, &error))
                downloaded = folder->pathOf(file);
            else
                lastProblem = error;
            break;
        }
    }
}

}  // namespace game
