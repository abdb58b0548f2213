#include "server/server_options.h"

#include <charconv>
#include <functional>
#include <map>

#include "engine/io/printable.h"

namespace server {

namespace {

using engine::quote;

// A whole number from `lo` to `hi`, or the complaint.
std::string readNumber(const std::string& option, const std::string& text, int lo, int hi, int& out) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return option + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not " + quote(text);
    out = static_cast<int>(value);
    return {};
}

// "127.0.0.1:8642", "[::1]:8642" or "0.0.0.0:0".
std::string readListen(const std::string& text, ServerOptions& o) {
    const std::string complaint = "--listen needs ADDR:PORT (such as 127.0.0.1:8642), not " + quote(text);
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return complaint;
    std::string host = text.substr(0, colon);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return complaint;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return complaint;
    }
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-'))
            return complaint;
    int port = 0;
    if (!readNumber("--listen", text.substr(colon + 1), 0, 65535, port).empty()) return complaint;
    o.host = host;
    o.port = port;
    return {};
}

std::string readDatabase(const std::string& text, ServerOptions& o) {
    const bool sqlite = text.rfind("sqlite:", 0) == 0 && text.size() > 7;
    const bool postgres = text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
    if (!sqlite && !postgres) return "--db needs sqlite:FILE or postgresql://..., not " + quote(text);
    o.db = text;
    return {};
}

struct Option {
    std::string value;  // what the value is, for --help; empty for a flag
    std::string help;
    std::function<std::string(const std::string&, ServerOptions&)> apply;
};

const std::vector<std::pair<std::string, Option>>& table() {
    static const std::vector<std::pair<std::string, Option>> options = {
        {"--listen",
         {"ADDR:PORT", "where to take requests (default 127.0.0.1:8642; port 0: any free one)", readListen}},
        {"--db",
         {"URL",
          "sqlite:FILE (the default, sqlite:quorvane-scores.db) or postgresql://... for more than one "
          "process",
          readDatabase}},
        {"--game",
         {"PATH", "the game's program that verifies runs (default: quorvane beside this program)",
          [](const std::string& v, ServerOptions& o) {
              o.game = v;
              return std::string();
          }}},
        {"--workers",
         {"N", "replays this process verifies at once, 0 to 64 (default 1; 0: it only answers requests)",
          [](const std::string& v, ServerOptions& o) {
              return readNumber("--workers", v, 0, 64, o.workers);
          }}},
        {"--per-minute",
         {"N", "submissions taken from one address in a minute, 1 to 1000000 (default 30)",
          [](const std::string& v, ServerOptions& o) {
              return readNumber("--per-minute", v, 1, 1000000, o.submissionsPerMinute);
          }}},
        {"--verify-seconds",
         {"N", "wall-clock limit on one verification, 1 to 86400 (default 300)",
          [](const std::string& v, ServerOptions& o) {
              return readNumber("--verify-seconds", v, 1, 86400, o.childSeconds);
          }}},
        {"--verify-megabytes",
         {"N", "address space of one verification, 256 to 65536 (default 1024)",
          [](const std::string& v, ServerOptions& o) {
              return readNumber("--verify-megabytes", v, 256, 65536, o.childMegabytes);
          }}},
        {"--tls-certificate",
         {"FILE", "serve HTTPS with this certificate chain (PEM; needs --tls-key)",
          [](const std::string& v, ServerOptions& o) {
              o.tlsCertificate = v;
              return std::string();
          }}},
        {"--tls-key",
         {"FILE", "the certificate's private key (PEM), read at start and kept in memory only",
          [](const std::string& v, ServerOptions& o) {
              o.tlsKey = v;
              return std::string();
          }}},
        {"--help",
         {"", "this text",
          [](const std::string&, ServerOptions& o) {
              o.help = true;
              return std::string();
          }}},
        {"--version",
         {"", "the version",
          [](const std::string&, ServerOptions& o) {
              o.version = true;
              return std::string();
          }}},
    };
    return options;
}

const Option* find(const std::string& name) {
    for (const auto& [n, option] : table())
        if (n == name) return &option;
    return nullptr;
}

}  // namespace

ServerOptionsResult parseServerOptions(const std::vector<std::string>& args) {
    ServerOptionsResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Option* option = find(name);
        if (!option) {
            result.error = "unknown option " + quote(args[i]) + " (--help lists them)";
            return result;
        }
        if (option->value.empty() && inlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        if (!option->value.empty() && !inlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs " + option->value;
                return result;
            }
            value = args[++i];
        }
        if (std::string error = option->apply(value, result.options); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    const ServerOptions& o = result.options;
    if (o.tlsCertificate.empty() != o.tlsKey.empty())
        result.error = "--tls-certificate and --tls-key go together";
    return result;
}

std::string serverHelp() {
    std::string out =
        "Usage: quorvane-server [options]\n"
        "Takes replays of Quorvane runs over HTTP, plays each with the game's own program and ranks\n"
        "the runs that play as recorded.\n\n";
    for (const auto& [name, option] : table()) {
        std::string left = "  " + name + (option.value.empty() ? "" : " " + option.value);
        left.resize(std::max<size_t>(left.size() + 1, 28), ' ');
        out += left + option.help + "\n";
    }
    out += "\nA PostgreSQL password belongs in ~/.pgpass or PGPASSWORD, never in --db.\n";
    return out;
}

}  // namespace server
