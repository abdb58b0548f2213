#pragma once
// Timed sequences: C++20 coroutines owned by a component and ended with its entity.
//
//   engine::Sequence Fall() {
//       co_await engine::Seconds(0.5f);            // scaled time: stands still at time scale 0
//       while (alive) { move(); co_await engine::NextPhysicsStep(); }
//   }
//   startSequence("Fall", Fall());
//
// A sequence runs synchronously from its start to its first wait. Waits: Seconds (scaled),
// UnscaledSeconds, NextFrame, NextPhysicsStep, Until(condition, checked once a frame).
// `co_await OtherSequence()` runs a sub-sequence to its end.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class World;
struct SequenceState;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;  // the sequence that awaits this one
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a sequence runs it inside the awaiting one, with the same owner.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a running sequence; reads as not running once it has ended or was stopped.
class SequenceHandle {
public:
    SequenceHandle() = default;
    SequenceHandle(World* world, uint32_t id) : world_(world), id_(id) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    uint32_t id() const { return id_; }

private:
    World* world_ = nullptr;
    uint32_t id_ = 0;
};

enum class SequenceWait { None, Frame, PhysicsStep, Seconds, UnscaledSeconds, Until };

// Puts the awaiting sequence to sleep; the world wakes it in the matching phase.
struct SequenceAwaiter {
    SequenceWait wait = SequenceWait::Frame;
    double seconds = 0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline SequenceAwaiter Seconds(double seconds) { return {SequenceWait::Seconds, seconds, {}}; }
inline SequenceAwaiter UnscaledSeconds(double seconds) { return {SequenceWait::UnscaledSeconds, seconds, {}}; }
inline SequenceAwaiter NextFrame() { return {SequenceWait::Frame, 0, {}}; }
inline SequenceAwaiter NextPhysicsStep() { return {SequenceWait::PhysicsStep, 0, {}}; }
// g++ 12 destroys a lambda written inside a co_await expression twice, so a condition that
// owns something (a shared_ptr or string capture) must be named before the co_await:
//   auto answered = [request] { return request->done; };
//   co_await Until(answered);
// Lambdas that capture only `this`, references or plain values may stay inline.
template <class F>
SequenceAwaiter Until(F&& condition) {
    using Fn = std::remove_cvref_t<F>;
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<Fn> ||
                      std::is_same_v<Fn, std::function<bool()>>,
                  "name a condition that owns its captures before the co_await (g++ 12 frees them twice)");
    return {SequenceWait::Until, 0, std::function<bool()>(std::forward<F>(condition))};
}

}  // namespace engine
