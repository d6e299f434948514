#pragma once

#include <future>
#include <utility>

#include "engine/async/workers.h"

namespace engine::testing {

/// The disk worker held by a job of the test until `Open`, as a disk busy with the writes of the
/// rest of the start: a write asked for meanwhile waits behind it.
class HeldDisk {
public:
    HeldDisk() {
        Workers::Run<void>(WorkerPool::Disk, [gate = _gate.get_future().share()] { gate.wait(); });
    }
    ~HeldDisk() { Open(); }
    HeldDisk(const HeldDisk&) = delete;
    HeldDisk& operator=(const HeldDisk&) = delete;

    void Open() {
        if (!std::exchange(_open, true)) _gate.set_value();
    }

private:
    std::promise<void> _gate;
    bool _open = false;
};

}  // namespace engine::testing
