/*
 * Keeps the routines started through the static helper in one list on a persistent scene
 * component, so that a single call can stop them all. Starting fetches or makes that component and
 * stores the handle. The stop calls consult `isAlive` first, so they neither create a runner nor
 * reach for one that was destroyed.
 */
#include "ui/service/tweens/frame_routine_helper.h"

#include <algorithm>

#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

namespace pellwick::zemtweener {
namespace {

engine::Ref<FrameRoutineRunner>& Held() {
    static engine::Ref<FrameRoutineRunner> runner;
    return runner;
}

}  // namespace

bool FrameRoutineRunner::isAlive = false;

void FrameRoutineRunner::Awake() {
    engine::SceneObject::DontDestroyOnLoad(GetSceneObject());
    isAlive = true;
    // Kept up to the size at which ended routines are let go: keeping one makes nothing.
    _routines.reserve(kKeptBeforeSweep);
}

void FrameRoutineRunner::OnDestroyed() {
    isAlive = false;
    Behaviour::OnDestroyed();
}

// With a capacity of 64, the 65th call finds the list full and drops the ended handles; if 10
// still run, the list then holds 11. If none has ended, the vector grows and the next sweep waits
// until it is full again.
void FrameRoutineRunner::Keep(engine::Routine routine) {
    if (!routine.IsRunning()) return;
    // Ended routines are let go in batches, so that keeping one stays cheap.
    if (_routines.size() >= kKeptBeforeSweep && _routines.size() == _routines.capacity())
        std::erase_if(_routines, [](const engine::Routine& r) { return !r.IsRunning(); });
    _routines.push_back(std::move(routine));
}

void FrameRoutineRunner::StopAll() {
    std::vector<engine::Routine> routines;
    // Swapped out first, so that a routine kept while these are being stopped goes into the fresh
    // list and does not disturb the loop.
    routines.swap(_routines);
    _routines.reserve(kKeptBeforeSweep);
    for (engine::Routine& routine : routines) routine.Stop();
}

size_t FrameRoutineRunner::RunningCount() const {
    return static_cast<size_t>(
        std::ranges::count_if(_routines, [](const engine::Routine& r) { return r.IsRunning(); }));
}

FrameRoutineRunner& FrameRoutineHelper::Runner() {
    auto& runner = Held();
    if (!runner) {
        engine::SceneObject& object = engine::SceneObject::Create("TweenCoroutineRunner");
        runner = &object.AddComponent<FrameRoutineRunner>();
    }
    return *runner;
}

engine::Routine FrameRoutineHelper::StartFrameRoutine(engine::Routine routine) {
    Runner().Keep(routine);
    return routine;
}

void FrameRoutineHelper::StopFrameRoutine(const engine::Routine& routine) {
    if (!FrameRoutineRunner::isAlive) return;
    engine::Routine copy = routine;
    copy.Stop();
}

void FrameRoutineHelper::StopAllFrameRoutines() {
    if (!FrameRoutineRunner::isAlive || !Held()) return;
    Held()->StopAll();
}

REGISTER_TYPE(FrameRoutineRunner, engine::Behaviour) {
    type.FullName("Pellwick.ZemTweener.FrameRoutineRunner");
}

}  // namespace pellwick::zemtweener
