/*
 * Sends HTTP requests one at a time on a background thread, so the caller never waits for the
 * network while sending. send() queues a request under a ticket, the thread performs it with the
 * mutex released and stores the answer, and takeAnswers() hands over what is ready. Both sides
 * meet in one shared block guarded by its mutex. Addresses are checked before anything is sent:
 * https to any host, plain http only to this machine.
 */
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>

#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

namespace {

struct Address {
    std::string schemeHostPort;  // "https://host:port"
    std::string base;            // "/base", or empty
    // Without port and brackets; used to decide whether plain http is allowed, while the
    // connection uses schemeHostPort.
    std::string host;
    bool https = false;
};

// "https://host[:port][/base]"; the host as written (brackets kept for IPv6).
std::optional<Address> parseAddress(std::string_view text) {
    Address a;
    if (text.rfind("https://", 0) == 0)
        a.https = true;
    else if (text.rfind("http://", 0) != 0)
        return std::nullopt;
    const size_t start = a.https ? 8 : 7;
    const size_t slash = text.find('/', start);
    const std::string_view authority =
        text.substr(start, slash == std::string_view::npos ? text.npos : slash - start);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    // Covers the whole address, so spaces, control characters and non-ASCII bytes are refused in
    // the base as well.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return std::nullopt;
    a.schemeHostPort = std::string(text.substr(0, start)) + std::string(authority);
    a.base = slash == std::string_view::npos ? std::string() : std::string(text.substr(slash));
    while (!a.base.empty() && a.base.back() == '/') a.base.pop_back();
    // The request's path is appended to the base, so a query or fragment here would swallow it.
    if (a.base.find_first_of("?#") != std::string::npos) return std::nullopt;
    // The host: before the port, brackets off.
    std::string_view host = authority;
    if (host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // "[::1]:8080" has its bracket at 4, so three characters from 1 give "::1".
        host = host.substr(1, close - 1);
    } else if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    a.host = std::string(host);
    return a;
}

// An address of this machine written as a number (127.x.x.x, ::1), or "localhost"; a name
// that only begins like one ("127.0.0.1.example.org") is looked up like any other.
bool isLoopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return host == "localhost";
}

}  // namespace

std::string httpAddressProblem(std::string_view address) {
    const std::optional<Address> a = parseAddress(address);
    if (!a || a->host.empty()) return "not an address (https://host/...)";
    if (!a->https && !isLoopback(a->host)) return "plain http only to this machine: use https";
    return {};
}

// Works byte by byte, so a space becomes "%20" and a two-byte character two escapes, such as
// "%C3%A9".
std::string encodeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += ch;
        else
            out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return out;
}

// What the main thread and the sending thread share; the thread holds it too, so it may end
// after the client.
struct HttpClient::Shared {
    std::string certificates;
    // Guards the queue, the answers, the counters, both flags and `current`. `certificates` is
    // read without it, as it is set before the thread starts.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<Ticket, HttpRequest>> queue;
    std::vector<std::pair<Ticket, HttpAnswer>> answers;
    Ticket next = 1;
    // Requests sent whose answers takeAnswers() has not yet handed over.
    size_t outstanding = 0;
    bool stopping = false;
    bool performing = false;
    std::condition_variable idle;        // nothing queued, nothing under way
    httplib::Client* current = nullptr;  // the request under way, to cut short
    std::thread thread;

    // Runs on the sending thread without the mutex held, so send() and takeAnswers() stay quick
    // during a slow request.
    HttpAnswer perform(const HttpRequest& request) {
        HttpAnswer answer;
        const std::optional<Address> a = parseAddress(request.address);
        if (std::string problem = httpAddressProblem(request.address); !problem.empty() || !a) {
            answer.error = problem;
            return answer;
        }
        httplib::Client client(a->schemeHostPort);
        // Each limit covers its own phase, so a whole request may take longer than timeoutSeconds.
        client.set_connection_timeout(request.timeoutSeconds);
        client.set_read_timeout(request.timeoutSeconds);
        client.set_write_timeout(request.timeoutSeconds);
        if (a->https) {
            client.enable_server_certificate_verification(true);
            const std::string system = "/etc/ssl/certs/ca-certificates.crt";
            std::error_code ec;
            // A certificate file given by the caller wins over the system's; with neither, the
            // library's default stays in force.
            if (!certificates.empty())
                client.set_ca_cert_path(certificates);
            else if (std::filesystem::exists(system, ec))
                client.set_ca_cert_path(system);
        }
        {
            // Testing `stopping` and publishing the client under one lock leaves no gap: either
            // the destructor finds `current` set, or this sees the flag and sends nothing.
            std::lock_guard lock(mutex);
            if (stopping) return answer;
            current = &client;
        }
        const std::string path = a->base + request.path;
        httplib::Result result = request.method == HttpRequest::Method::Post
                                     ? client.Post(path.c_str(), request.body, request.contentType.c_str())
                                     : client.Get(path.c_str());
        {
            // Must happen before `client` goes out of scope, or the destructor could call stop()
            // on a dead object.
            std::lock_guard lock(mutex);
            current = nullptr;
        }
        // Only a request that got no response ends here; a 404 is an answer with its status and
        // body.
        if (!result) {
            answer.error = httplib::to_string(result.error());
            return answer;
        }
        answer.status = result->status;
        answer.body = result->body;
        return answer;
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tested before the queue, so requests still waiting at shutdown are dropped.
            if (stopping) return;
            auto [ticket, request] = std::move(queue.front());
            queue.pop_front();
            performing = true;
            lock.unlock();
            HttpAnswer answer = perform(request);
            lock.lock();
            // Cleared under the same lock that stores the answer, so once finish() returns true
            // the answers are there to take.
            performing = false;
            answers.emplace_back(ticket, std::move(answer));
            if (queue.empty()) idle.notify_all();
        }
    }
};

HttpClient::HttpClient(std::string certificates) : shared_(std::make_shared<Shared>()) {
    shared_->certificates = std::move(certificates);
    // The certificates must be in place before this line, as the thread may read them from then
    // on. The lambda holds its own reference to the shared block.
    shared_->thread = std::thread([shared = shared_] { shared->run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        // Called with the mutex held, which keeps perform() from clearing `current` and destroying
        // the client meanwhile.
        if (shared_->current) shared_->current->stop();
    }
    shared_->wake.notify_all();
    shared_->thread.join();
}

// A refused address still gets a ticket and an answer, with status 0 and the reason, so callers
// handle it like other failures. It skips the queue and may be answered before earlier requests.
HttpClient::Ticket HttpClient::send(HttpRequest request) {
    std::lock_guard lock(shared_->mutex);
    const Ticket ticket = shared_->next++;
    ++shared_->outstanding;
    if (std::string problem = httpAddressProblem(request.address); !problem.empty())
        shared_->answers.emplace_back(ticket, HttpAnswer{0, {}, problem});
    else
        shared_->queue.emplace_back(ticket, std::move(request));
    shared_->wake.notify_one();
    return ticket;
}

// Never waits for a request; the result is empty when no answer is ready.
std::vector<std::pair<HttpClient::Ticket, HttpAnswer>> HttpClient::takeAnswers() {
    std::lock_guard lock(shared_->mutex);
    std::vector<std::pair<Ticket, HttpAnswer>> out;
    out.swap(shared_->answers);
    shared_->outstanding -= out.size();
    return out;
}

// True when the queue ran empty in time, false on timeout, which cancels nothing. The answers
// still have to be fetched with takeAnswers().
bool HttpClient::finish(double seconds) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [this] { return shared_->queue.empty() && !shared_->performing; });
}

size_t HttpClient::outstanding() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->outstanding;
}

}  // namespace engine
