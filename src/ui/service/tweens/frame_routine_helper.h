#pragma once

#include <vector>

#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::zemtweener {

/// The component on the runner object: it keeps the routines started through
/// `FrameRoutineHelper` so that they can be stopped together.
class FrameRoutineRunner : public engine::Behaviour {
public:
    /// Set while the runner exists.
    static bool isAlive;

    void Keep(engine::Routine routine);
    void StopAll();
    /// Routines kept and still running.
    size_t RunningCount() const;

protected:
    void Awake() override;
    void OnDestroyed() override;

private:
    REFLECT(FrameRoutineRunner);

    static constexpr size_t kKeptBeforeSweep = 64;

    std::vector<engine::Routine> _routines;
};

/// Runs frame routines that must outlive any screen or scene: tweens, feedback effects and the
/// effect pool's recycling. The runner is one persistent object, "TweenCoroutineRunner", made
/// on first use and never made again; once it is gone, stopping does nothing. A routine's first
/// step runs inside the call that makes it, before it is handed here. Main thread only.
class FrameRoutineHelper {
public:
    /// Keeps `routine` on the runner and answers its handle.
    static engine::Routine StartFrameRoutine(engine::Routine routine);
    /// Stops the routine and the routines nested in it; nothing once the runner is gone.
    static void StopFrameRoutine(const engine::Routine& routine);
    static void StopAllFrameRoutines();
    /// The runner component, made on first use.
    static FrameRoutineRunner& Runner();
};

}  // namespace pellwick::zemtweener
