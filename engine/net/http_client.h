#pragma once
// HTTP requests sent one at a time on a thread of their own, so that no frame waits for the
// network: the main thread sends and, each frame, takes the answers that came in. https goes
// through OpenSSL and checks the server's certificate against the system's authorities; plain
// http goes only to this machine.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Why the program will not send to `address` ("https://host[:port][/base]", or
// "http://127.0.0.1:port" and the like on this machine only); empty when it may.
std::string httpAddressProblem(std::string_view address);
// `text` for a query's value: every byte but letters, digits and "-._~" as %XX.
std::string encodeQueryValue(std::string_view text);

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string address;  // the server, as httpAddressProblem takes it
    std::string path;     // after the address: "/v1/runs?name=Ann", its values encoded
    std::string body;     // for a POST
    std::string contentType = "application/octet-stream";
    int timeoutSeconds = 10;  // to connect, and then for each read or write
};

struct HttpAnswer {
    int status = 0;  // 0: no answer (`error` says why)
    std::string body;
    std::string error;
};

class HttpClient {
public:
    using Ticket = uint64_t;
    // `certificates`: a PEM file of the authorities to trust instead of the system's (tests).
    explicit HttpClient(std::string certificates = {});
    // Cuts the request under way short and drops those not sent.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; an address the program will not send to is answered at once with
    // status 0 and the reason, without a connection.
    Ticket send(HttpRequest request);
    // The answers that came in since the last call, in the order the requests were sent.
    std::vector<std::pair<Ticket, HttpAnswer>> takeAnswers();
    // Requests sent whose answers have not been taken.
    size_t outstanding() const;
    // Waits until every request sent has its answer, or `seconds` have gone by (the program
    // stops: what was sent gets a moment to arrive); true when all have.
    bool finish(double seconds);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
