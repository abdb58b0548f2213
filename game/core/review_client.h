#pragma once
// The store's review flow in two steps (request, then launch with the request's result),
// each completing later with success or an error.
#include <memory>
#include <string>

namespace game {

struct ReviewStep {
    bool done = false;
    bool error = false;
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual std::shared_ptr<ReviewStep> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewStep> LaunchReviewFlow() = 0;
};

// The desktop has no store: every request ends with an error.
class DesktopReviewClient : public ReviewClient {
public:
    std::shared_ptr<ReviewStep> RequestReviewFlow() override { return failed(); }
    std::shared_ptr<ReviewStep> LaunchReviewFlow() override { return failed(); }

private:
    static std::shared_ptr<ReviewStep> failed() {
        return std::make_shared<ReviewStep>(ReviewStep{true, true});
    }
};

}  // namespace game
