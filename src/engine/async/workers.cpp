#include "engine/async/workers.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

/// A fixed set of threads taking jobs in order.
class Pool {
public:
    explicit Pool(int threads) : _size(threads) {}

    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(_mutex);
            if (_threads.empty()) {
                // Room for the jobs that may wait at once while the threads are slow to take
                // them (a loaded machine), made with the threads: queueing then allocates
                // nothing on the caller's thread, however the threads are scheduled.
                _jobs.reserve(kQueueRoom);
                for (int i = 0; i < _size; ++i) _threads.emplace_back([this] { Loop(); });
            }
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

    void Shutdown() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        for (std::thread& thread : _threads) thread.join();
        _threads.clear();
        _stopping = false;
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_jobs.empty()) return;
                job = std::move(_jobs[_next]);
                // The list keeps its room: it is emptied once every job has been taken, and
                // the jobs taken are dropped from its front when they are most of it.
                if (++_next == _jobs.size()) {
                    _jobs.clear();
                    _next = 0;
                } else if (_next >= 64 && _next * 2 >= _jobs.size()) {
                    _jobs.erase(_jobs.begin(), _jobs.begin() + std::ptrdiff_t(_next));
                    _next = 0;
                }
            }
            try {
                job();
            } catch (...) {
                Log::CurrentException("Workers");
            }
        }
    }

    static constexpr size_t kQueueRoom = 64;

    int _size;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<std::function<void()>> _jobs;  // from `_next` on, in order
    size_t _next = 0;
    std::vector<std::thread> _threads;
    bool _stopping = false;
};

Pool& DiskPool() {
    static Pool* pool = new Pool(1);
    return *pool;
}

Pool& NetworkPool() {
    static Pool* pool = new Pool(4);
    return *pool;
}

Pool& ComputePool() {
    static Pool* pool = new Pool(2);
    return *pool;
}

Pool& PoolOf(WorkerPool pool) {
    switch (pool) {
        case WorkerPool::Disk:
            return DiskPool();
        case WorkerPool::Network:
            return NetworkPool();
        case WorkerPool::Compute:
            return ComputePool();
    }
    return DiskPool();
}

std::atomic<int> inFlight{0};

}  // namespace

void Workers::Start(WorkerPool pool, std::function<void()> job) {
    PoolOf(pool).Push(std::move(job));
}

int Workers::InFlight() { return inFlight.load(); }

void Workers::BeginExternal() { inFlight.fetch_add(1); }

void Workers::EndExternal() { inFlight.fetch_sub(1); }

void Workers::Shutdown() {
    DiskPool().Shutdown();
    NetworkPool().Shutdown();
    ComputePool().Shutdown();
}

}  // namespace engine
