#pragma once

#include <memory>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/signal.h"
#include "ui/service/tweens/tweener.h"

namespace pellwick::zemtweener {

/// One tweener of a coordinator, with an extra delay added to the tweener's own.
struct TweenEntry {
    float delay = 0;
    std::shared_ptr<ATweener> tweener;
};

enum class ECollectionPlaybackType : int32_t { SEQUENCE = 1, PARALLEL = 2 };

/// Plays a list of tweeners as one animation, all at once or one after another, with its own
/// extra delay, loop count (0 plays once, a negative count repeats until stopped) and optional
/// reset to the start values after every loop, the last included. Runs are frame routines on the
/// shared runner, on unscaled real time. `playing` is cleared only by `Stop`, so `IsPlaying`
/// still answers true after a natural end; `Stop` raises no end event of its own, whatever its
/// flag (each tweener that was playing raises its own). A run ends once no entry has a target
/// left. Held by `shared_ptr`; a run keeps a share. Main thread only.
class ATweenCoordinator : public std::enable_shared_from_this<ATweenCoordinator> {
public:
    virtual ~ATweenCoordinator() = default;

    /// Raised once the coordinator's own delay has passed.
    engine::Signal<> OnAnimationStart;
    /// Fires once the final loop is over; a `Stop` does not fire it.
    engine::Signal<> OnAnimationEnd;

    bool IsPlaying() const { return playing && !paused; }
    void SetCollection(std::shared_ptr<std::vector<TweenEntry>> entries) {
        collection = std::move(entries);
    }
    const std::shared_ptr<std::vector<TweenEntry>>& Collection() const { return collection; }

    /// Starts a run on the shared runner; an earlier run is not stopped.
    void Play(float extraDelay = 0, int loops = 0, bool resetOnLoop = false);
    /// One run, for a caller to await as a nested routine (it starts at once).
    virtual engine::Routine Animate(float extraDelay, int loops, bool resetOnLoop) = 0;
    /// Writes every entry's values at `progress`.
    virtual void Sample(float progress) = 0;
    void Pause();
    void Resume();
    virtual void Stop(bool complete = false);
    void SetTimescale(float scale);
    /// The run of each entry's tweener with its delay, for a preview that drives them itself.
    /// The routines start as they are made.
    std::vector<engine::Routine>& EditorAnimate();

protected:
    ATweenCoordinator();

    /// Whether some entry's tweener still has its target.
    bool AnyValidTarget() const;
    static engine::Routine WaitUnscaled(float seconds);

    engine::Routine tween;
    std::shared_ptr<std::vector<TweenEntry>> collection;
    std::vector<engine::Routine> editorAnimations;
    bool playing = false;
    bool paused = false;
};

/// Starts every entry in the same frame and ends a loop when the last entry's run has ended.
class ParallelTweenCoordinator : public ATweenCoordinator {
public:
    engine::Routine Animate(float extraDelay, int loops, bool resetOnLoop) override;
    /// Stops at the first entry whose target has gone, leaving the later entries untouched.
    void Sample(float progress) override;
    /// Also stops the runs of the current loop, even when not playing.
    void Stop(bool complete = false) override;

private:
    static engine::Routine Run(std::shared_ptr<ParallelTweenCoordinator> self, float extraDelay,
                               int loops, bool resetOnLoop);

    std::vector<engine::Routine> runningRoutines;
};

/// Runs each entry's whole run (its delay and all its loops) nested, one after another.
class SequenceTweenCoordinator : public ATweenCoordinator {
public:
    engine::Routine Animate(float extraDelay, int loops, bool resetOnLoop) override;
    /// Samples every entry at the same progress: what putting the targets back at the start
    /// of a loop (progress 0) asks for.
    void Sample(float progress) override;

private:
    static engine::Routine Run(std::shared_ptr<SequenceTweenCoordinator> self, float extraDelay,
                               int loops, bool resetOnLoop);
};

}  // namespace pellwick::zemtweener
