#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"

namespace engine {

/// Which pool runs a job: disk jobs run one at a time, in order; network jobs side by side;
/// compute jobs (work that keeps a processor busy, such as synthesising a sound) two at a time,
/// so that they neither wait behind a save or a request nor hold one up.
enum class WorkerPool : uint8_t { Disk, Network, Compute };

/// Runs blocking work off the game's thread and hands each result to the start of a frame.
/// `InFlight` counts jobs from their start until their result has been handed over; the
/// scenario driver holds simulated time while it is not zero.
class Workers {
public:
    template <class R>
    static Task<R> Run(WorkerPool pool, std::function<R()> job);

    /// Runs a job whose result the caller delivers itself (through MainThread::Post); the job
    /// must call `done` once, on any thread, when its result has been posted.
    static void Start(WorkerPool pool, std::function<void()> job);

    static int InFlight();
    /// For work in flight outside the pools (a network transfer): count it while it runs.
    static void BeginExternal();
    static void EndExternal();

    /// Waits for the pools' threads to finish their jobs (at exit).
    static void Shutdown();
};

template <class R>
Task<R> Workers::Run(WorkerPool pool, std::function<R()> job) {
    auto source = std::make_shared<CompletionSource<R>>();
    BeginExternal();
    Start(pool, [source, job = std::move(job)] {
        std::exception_ptr error;
        if constexpr (std::is_void_v<R>) {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            MainThread::Post([source, error] {
                if (error) {
                    source->TrySetException(error);
                } else {
                    source->TrySetResult();
                }
                EndExternal();
            });
        } else {
            auto result = std::make_shared<std::optional<R>>();
            try {
                result->emplace(job());
            } catch (...) {
                error = std::current_exception();
            }
            MainThread::Post([source, error, result] {
                if (error) {
                    source->TrySetException(error);
                } else {
                    source->TrySetResult(std::move(**result));
                }
                EndExternal();
            });
        }
    });
    return source->Task();
}

}  // namespace engine
