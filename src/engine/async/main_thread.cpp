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
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queue.mutex);
        work.swap(queue.work);
    }
    for (auto& item : work) {
        try {
            item();
        } catch (...) {
            Log::CurrentException("MainThread");
        }
    }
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
