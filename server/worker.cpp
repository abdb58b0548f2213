/*
 * Runs one background thread that claims a job, verifies it and records the outcome in the store.
 * The loop calls verifyOne() repeatedly: true means look again at once, while false or an
 * exception leads to an idle wait. One atomic flag, shared with the verifier by pointer, ends the
 * loop, the wait and a running child alike.
 */
#include "server/worker.h"

#include <chrono>
#include <iostream>

namespace server {

int64_t nowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Worker::Worker(WorkerDef def) : def_(std::move(def)) {
    // Must be set before the thread starts, since the loop copies def_.verifier for each job.
    def_.verifier.stop = &stop_;
    thread_ = std::thread([this] { loop(); });
}

Worker::~Worker() {
    stop();
    if (thread_.joinable()) thread_.join();
}

void Worker::stop() {
    stop_ = true;
}

void Worker::loop() {
    int64_t lastSweep = 0;
    while (!stop_) {
        bool worked = false;
        try {
            worked = verifyOne();
            // Once a minute, the counts of minutes gone by.
            const int64_t now = nowMilliseconds();
            // lastSweep starts at 0, so the first pass without an exception sweeps at once. At now
            // = 600000 the minute is 10 and the call gets 9.
            if (now - lastSweep > 60000) {
                def_.store->forgetCountsBefore(now / 60000 - 1);
                lastSweep = now;
            }
        } catch (const std::exception& e) {
            std::cerr << "quorvane-server: " << def_.name << ": " << e.what() << std::endl;
        }
        // Sleeping in 20 ms slices lets a stop cut the wait short; `worked` stays false after an
        // exception, so a failing store is not hammered.
        if (!worked)
            for (int waited = 0; waited < def_.idleMilliseconds && !stop_; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Worker::verifyOne() {
    const int64_t now = nowMilliseconds();
    // The lease outlasts the longest verification; a worker that dies leaves its run to be taken
    // again once it runs out.
    const int64_t lease = now + (int64_t(def_.verifier.wallSeconds) + 60) * 1000;
    std::optional<Job> job = def_.store->claimJob(def_.name, now, lease);
    if (!job) return false;
    Verifier verifier(def_.verifier);
    Verdict verdict = verifier.verify(job->replay, job->claimedScore);
    switch (verdict.kind) {
        case Verdict::Kind::Accepted:
            // The clock is read again because verifying may have taken minutes since `now`.
            def_.store->finishVerified(job->id, def_.name, verdict.run, nowMilliseconds());
            break;
        case Verdict::Kind::Rejected:
            def_.store->finishRejected(job->id, def_.name, verdict.reason, nowMilliseconds());
            break;
        case Verdict::Kind::Retry:
            std::cerr << "quorvane-server: " << def_.name << ": run " << job->id << ": " << verdict.reason
                      << std::endl;
            // Checked before the attempts, so a run interrupted by shutdown goes back to the queue
            // even on its last try.
            if (stop_) {
                def_.store->releaseJob(job->id, def_.name);
            } else if (job->attempts >= def_.maxAttempts) {
                def_.store->finishRejected(job->id, def_.name,
                                           "it could not be verified in " + std::to_string(job->attempts) +
                                               " tries: " + verdict.reason,
                                           nowMilliseconds());
            } else {
                def_.store->releaseJob(job->id, def_.name);
                return false;  // wait before the next look: the game may be failing for every run
            }
            break;
    }
    return true;
}

}  // namespace server
