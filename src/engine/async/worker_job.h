#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/async/completion_source.h"
#include "engine/async/main_thread.h"
#include "engine/async/workers.h"

namespace engine {

/// A job run on a worker again and again, made once with the room it works in: running it
/// allocates nothing on the game's thread once the task pool holds a block for its completion,
/// where each `Workers::Run` makes its closures and its result anew.
///
/// The job's `Data` is the room shared with the worker: the game's thread fills it in before
/// `Run` and reads it once the run's task has ended; the worker alone touches it meanwhile.
/// When the job is destroyed while it runs, the worker finishes on its own room, which goes once
/// the run's task has ended. A failure of `work` fails the run's task. Made and run on the
/// game's thread.
template <class Data>
class WorkerJob {
public:
    WorkerJob(WorkerPool pool, std::function<void(Data&)> work)
        : _state(std::make_shared<State>(pool, std::move(work))) {}

    WorkerJob(const WorkerJob&) = delete;
    WorkerJob& operator=(const WorkerJob&) = delete;

    /// Runs `work` on the data on a worker; the task ends at the start of a frame after it.
    /// Throws std::logic_error while a run is under way.
    Task<void> Run();
    bool IsRunning() const { return _state->running; }

    /// The shared room; only while no run is under way.
    Data& Room() { return _state->data; }

private:
    struct State {
        State(WorkerPool pool, std::function<void(Data&)> work)
            : pool(pool), work(std::move(work)) {}

        WorkerPool pool;
        std::function<void(Data&)> work;
        Data data{};
        CompletionSource<void> done;
        // The state keeps itself while a run is under way, so that a job destroyed meanwhile
        // leaves the worker its room.
        std::shared_ptr<State> self;
        std::exception_ptr error;
        bool running = false;
    };

    static void Work(State* state);
    static void Finish(State* state);

    std::shared_ptr<State> _state;
};

template <class Data>
Task<void> WorkerJob<Data>::Run() {
    State& state = *_state;
    if (state.running) throw std::logic_error("a worker job run again before its run ended");
    state.running = true;
    state.error = nullptr;
    state.done = CompletionSource<void>();
    state.self = _state;
    Workers::BeginExternal();
    // A closure of one pointer sits inside the pool's function: queueing it allocates nothing.
    Workers::Start(state.pool, [raw = &state] { Work(raw); });
    return state.done.Task();
}

template <class Data>
void WorkerJob<Data>::Work(State* state) {
    try {
        state->work(state->data);
    } catch (...) {
        state->error = std::current_exception();
    }
    MainThread::Post([state] { Finish(state); });
}

template <class Data>
void WorkerJob<Data>::Finish(State* state) {
    const std::shared_ptr<State> keep = std::move(state->self);
    state->running = false;
    if (state->error) {
        state->done.TrySetException(state->error);
    } else {
        state->done.TrySetResult();
    }
    Workers::EndExternal();
}

}  // namespace engine
