#pragma once
// A verification worker: takes the oldest pending run from the store's queue, plays it with
// the verifier and writes the verdict, until told to stop. A run whose verification could not
// run goes back to the queue; after three tries it is rejected with the last reason.
#include <atomic>
#include <string>
#include <thread>

#include "server/store.h"
#include "server/verifier.h"

namespace server {

struct WorkerDef {
    Store* store = nullptr;
    VerifierDef verifier;        // its `stop` is set to the worker's own flag
    std::string name;            // unique over every process: host, process and worker number
    int idleMilliseconds = 200;  // between two looks at an empty queue
    int maxAttempts = 3;
};

class Worker {
public:
    explicit Worker(WorkerDef def);
    ~Worker();  // stops and joins
    void stop();

private:
    void loop();
    bool verifyOne();

    WorkerDef def_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Milliseconds since 1970.
int64_t nowMilliseconds();

}  // namespace server
