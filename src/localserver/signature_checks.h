#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace localserver {

/// The threads that check login signatures. A bcrypt check costs tens of milliseconds of a core,
/// so the checks run here rather than on the threads that answer requests: a flood of bad
/// signatures then slows only the logins behind it, and the queue is bounded, so that a flood
/// cannot hold memory either.
class SignatureChecks {
public:
    SignatureChecks(size_t threads, size_t capacity);
    ~SignatureChecks();
    SignatureChecks(const SignatureChecks&) = delete;
    SignatureChecks& operator=(const SignatureChecks&) = delete;

    /// Queues a check; false, with nothing queued, when `capacity` checks already wait or run.
    bool Run(std::function<void()> check);

private:
    void Loop();

    const size_t _capacity;
    std::mutex _lock;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _waiting;
    size_t _running = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace localserver
