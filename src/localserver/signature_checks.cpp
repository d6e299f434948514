/*
 * Runs queued checks on a fixed set of worker threads. One mutex guards the queue, the running
 * count and the stop flag; Run adds under it, and each Loop takes the oldest check and releases
 * the mutex while it runs. The destructor joins the workers, which first empty the queue.
 */
#include "localserver/signature_checks.h"

#include "engine/base/log.h"

#include <exception>

namespace localserver {

SignatureChecks::SignatureChecks(size_t threads, size_t capacity) : _capacity(capacity) {
    for (size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { Loop(); });
}

SignatureChecks::~SignatureChecks() {
    {
        std::lock_guard lock(_lock);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads) thread.join();
}

bool SignatureChecks::Run(std::function<void()> check) {
    {
        std::lock_guard lock(_lock);
        if (_stopping || _waiting.size() + _running >= _capacity) return false;
        _waiting.push_back(std::move(check));
    }
    _wake.notify_one();
    return true;
}

void SignatureChecks::Loop() {
    std::unique_lock lock(_lock);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        // Checks still queued when the server stops are run, so that each gets its answer.
        if (_waiting.empty()) return;
        auto check = std::move(_waiting.front());
        _waiting.pop_front();
        ++_running;
        lock.unlock();
        try {
            check();
        } catch (const std::exception& error) {
            engine::Log::Error(error.what(), "LocalServer");
        }
        lock.lock();
        // Reached after a caught exception too, so a failed check still gives its place under the
        // capacity back.
        --_running;
    }
}

}  // namespace localserver
