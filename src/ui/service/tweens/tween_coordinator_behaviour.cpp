/*
 * Turns the tween components listed on a screen into plain entries and lets a coordinator play
 * them. The coordinator is built from `playbackType`, and the entries are converted on demand
 * before playing, sampling or previewing. Both sides hold the same entry vector, so refilling it
 * here also changes what the coordinator plays. Enabling connects the callbacks and disabling
 * disconnects them and stops playback.
 */
#include "ui/service/tweens/tween_coordinator_behaviour.h"

#include "engine/reflect/type_registry.h"

namespace pellwick::zemtweener {

std::optional<TweenEntry> TweenBehaviourEntry::ToPoco() const {
    if (!tweener) return std::nullopt;
    return TweenEntry{delay, tweener->GetGenericTweener()};
}

// A value other than these two leaves the coordinator as it was, null if none was built yet, which
// is one reason callers test the pointer.
void TweenCoordinatorBehaviour::BuildCoordinator() {
    switch (playbackType) {
        case ECollectionPlaybackType::SEQUENCE:
            tweenCoordinator = std::make_shared<SequenceTweenCoordinator>();
            break;
        case ECollectionPlaybackType::PARALLEL:
            tweenCoordinator = std::make_shared<ParallelTweenCoordinator>();
            break;
    }
}

void TweenCoordinatorBehaviour::OnFieldsLoaded() {
    Behaviour::OnFieldsLoaded();
    // A run holds its own share of the coordinator, so replacing the pointer alone would leave the
    // old one playing. The stop also has to come before the list is cleared, since it finds the
    // tweeners to stop through that list.
    if (tweenCoordinator) tweenCoordinator->Stop(false);
    BuildCoordinator();
    pocoCollection->clear();
}

void TweenCoordinatorBehaviour::Awake() {
    if (!tweenCoordinator) BuildCoordinator();
}

void TweenCoordinatorBehaviour::TryInitializePocoCollection(bool forceRecreate) {
    if (!tweenCoordinator) BuildCoordinator();
    if (!tweenCoordinator) return;
    // Only the counts are compared, so a changed delay or a swapped component goes unnoticed
    // unless the rebuild is forced. Unset entries are left out of the plain list: three entries
    // with one unset give two, and the list is then rebuilt on every call.
    if (!forceRecreate && pocoCollection->size() == collection.size()) {
        tweenCoordinator->SetCollection(pocoCollection);
        return;
    }
    // Refilled in place, so a sequence already playing meets the new entries at its next step and
    // a parallel run at its next loop.
    pocoCollection->clear();
    for (const TweenBehaviourEntry& entry : collection) {
        if (auto poco = entry.ToPoco()) pocoCollection->push_back(std::move(*poco));
    }
    tweenCoordinator->SetCollection(pocoCollection);
}

void TweenCoordinatorBehaviour::Play(float extraDelay) {
    TryInitializePocoCollection();
    // The loop settings are passed by value; changing the fields later affects the next `Play`,
    // not this run.
    if (tweenCoordinator) tweenCoordinator->Play(extraDelay, loops, resetOnLoop);
}

void TweenCoordinatorBehaviour::Start() {
    if (autoplayMode == EAutoplayMode::ON_START) Play(0);
}

void TweenCoordinatorBehaviour::OnEnable() {
    if (!tweenCoordinator) return;
    // Connected before autoplay, because the run's first step happens inside `Play` and could
    // otherwise raise the start event with nobody listening.
    tweenCoordinator->OnAnimationStart.Add(this, &TweenCoordinatorBehaviour::InvokeOnAnimatedStart);
    tweenCoordinator->OnAnimationEnd.Add(this, &TweenCoordinatorBehaviour::InvokeOnAnimatedEnd);
    if (autoplayMode == EAutoplayMode::ON_ENABLE) Play(0);
}

void TweenCoordinatorBehaviour::OnDisable() {
    if (!tweenCoordinator) return;
    // Disconnected before the stop, so that nothing it sets off reaches `callbacks`.
    tweenCoordinator->OnAnimationStart.Remove(this,
                                              &TweenCoordinatorBehaviour::InvokeOnAnimatedStart);
    tweenCoordinator->OnAnimationEnd.Remove(this, &TweenCoordinatorBehaviour::InvokeOnAnimatedEnd);
    tweenCoordinator->Stop(false);
}

void TweenCoordinatorBehaviour::OnDestroyed() {
    if (tweenCoordinator) tweenCoordinator->Stop(false);
    Behaviour::OnDestroyed();
}

void TweenCoordinatorBehaviour::Stop(bool complete) {
    if (tweenCoordinator) tweenCoordinator->Stop(complete);
}

void TweenCoordinatorBehaviour::Pause() {
    if (tweenCoordinator) tweenCoordinator->Pause();
}

void TweenCoordinatorBehaviour::Resume() {
    if (tweenCoordinator) tweenCoordinator->Resume();
}

void TweenCoordinatorBehaviour::SetTimescale(float scale) {
    if (tweenCoordinator) tweenCoordinator->SetTimescale(scale);
}

bool TweenCoordinatorBehaviour::IsPlaying() const {
    return tweenCoordinator && tweenCoordinator->IsPlaying();
}

void TweenCoordinatorBehaviour::Sample(float progress) {
    TryInitializePocoCollection();
    if (tweenCoordinator) tweenCoordinator->Sample(progress);
}

std::vector<engine::Routine>& TweenCoordinatorBehaviour::EditorAnimate() {
    // Forced, so that a preview picks up edited delays and swapped components even when the number
    // of entries is unchanged.
    TryInitializePocoCollection(true);
    return tweenCoordinator->EditorAnimate();
}

REGISTER_TYPE(TweenBehaviourEntry) {
    type.FullName("Pellwick.ZemTweener.TweenBehaviourEntry");
    type.Field("delay", &TweenBehaviourEntry::delay, engine::Optional);
    type.Field("tweener", &TweenBehaviourEntry::tweener, engine::Optional);
}

// The plain entries and the coordinator are not registered, as both are derived from these fields.
REGISTER_TYPE(TweenCoordinatorBehaviour, engine::Behaviour) {
    type.FullName("Pellwick.ZemTweener.TweenCoordinatorBehaviour");
    type.Field("callbacks", &TweenCoordinatorBehaviour::callbacks, engine::Optional);
    type.Field("playbackType", &TweenCoordinatorBehaviour::playbackType, engine::Optional);
    type.Field("autoplayMode", &TweenCoordinatorBehaviour::autoplayMode, engine::Optional);
    type.Field("loops", &TweenCoordinatorBehaviour::loops, engine::Optional);
    type.Field("resetOnLoop", &TweenCoordinatorBehaviour::resetOnLoop, engine::Optional);
    type.Field("collection", &TweenCoordinatorBehaviour::collection, engine::Optional);
}

}  // namespace pellwick::zemtweener
