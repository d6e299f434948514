#pragma once

#include <future>
#include <utility>

#include "engine/async/workers.h"

namespace engine::testing {

/// The threads of a worker pool held by jobs of the test until `Open`, as workers busy with the
/// rest of the start: a job asked for meanwhile waits behind them.
class HeldWorkers {
public:
    HeldWorkers(WorkerPool pool, int threads) {
        for (int i = 0; i < threads; ++i)
            Workers::Run<void>(pool, [gate = _opened] { gate.wait(); });
    }
    ~HeldWorkers() { Open(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void Open() {
        if (!std::exchange(_open, true)) _gate.set_value();
    }

private:
    std::promise<void> _gate;
    std::shared_future<void> _opened = _gate.get_future().share();
    bool _open = false;
};

/// The disk worker held, as a disk busy with the writes of the rest of the start.
class HeldDisk : public HeldWorkers {
public:
    HeldDisk() : HeldWorkers(WorkerPool::Disk, 1) {}
};

/// Both compute workers held, as workers busy reading the scenes ahead.
class HeldCompute : public HeldWorkers {
public:
    HeldCompute() : HeldWorkers(WorkerPool::Compute, 2) {}
};

}  // namespace engine::testing
