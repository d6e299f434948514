#include "engine/async/main_thread.h"

#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    // The work being run, in room kept from one drain to the next (main thread only).
    std::vector<std::function<void()>> running;
    bool drains = false;
    std::thread::id owner = std::this_thread::get_id();
    bool claimed = false;
};

Queue& TheQueue() {
    static Queue* queue = new Queue();
    return *queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

void MainThread::Drain() {
    Queue& queue = TheQueue();
    // The two lists trade places, so that both keep their room and a frame that hands results
    // over allocates nothing; a drain from inside an item of a drain works in room of its own.
    std::vector<std::function<void()>> own;
    const bool nested = queue.drains;
    std::vector<std::function<void()>>& work = nested ? own : queue.running;
    {
        std::lock_guard lock(queue.mutex);
        if (queue.work.empty()) return;
        work.swap(queue.work);
    }
    queue.drains = true;
    for (auto& item : work) {
        try {
            item();
        } catch (...) {
            Log::CurrentException("MainThread");
        }
    }
    work.clear();
    queue.drains = nested;
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == TheQueue().owner; }

void MainThread::Claim() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.claimed) return;
    queue.owner = std::this_thread::get_id();
    queue.claimed = true;
}

size_t MainThread::PendingCount() {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

}  // namespace engine
