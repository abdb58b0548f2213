#pragma once
// The HTTP front: the JSON interface of docs/score-server.md on cpp-httplib. It keeps nothing
// between requests; every answer comes from the store.
#include <memory>
#include <string>

#include "server/store.h"

namespace server {

struct FrontDef {
    Store* store = nullptr;
    std::string gameVersion;             // replays of other versions are refused at once
    int submissionsPerMinute = 30;       // from one address
    std::string tlsCertificate, tlsKey;  // both: HTTPS
};

class Front {
public:
    explicit Front(FrontDef def);
    ~Front();
    // Binds to `host`:`port` (0: any free port) and gives the port; 0 when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(); from another thread.
    void serve();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
