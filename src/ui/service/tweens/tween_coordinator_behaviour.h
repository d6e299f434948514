#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/service/tweens/tween_coordinator.h"
#include "ui/service/tweens/tweener_behaviour.h"

namespace pellwick::zemtweener {

/// One tween component of a coordinator component, with its extra delay; may be unset.
struct TweenBehaviourEntry {
    float delay = 0;
    engine::Ref<ATweenerBehaviour> tweener;

    /// The plain entry, or none without a tweener component.
    std::optional<TweenEntry> ToPoco() const;
};

/// A coordinator configured on a screen from tween components of the same screen, played in
/// sequence or in parallel. It builds its coordinator when its fields are loaded, raises its
/// `callbacks` with the coordinator's events while enabled, plays by itself by `autoplayMode`
/// (replaying from the start each time it is enabled with ON_ENABLE), and stops its tweeners when
/// disabled.
class TweenCoordinatorBehaviour : public engine::Behaviour {
public:
    void Play(float extraDelay = 0);
    void Stop(bool complete = false);
    void Pause();
    void Resume();
    void SetTimescale(float scale);
    bool IsPlaying() const;
    void Sample(float progress);
    std::vector<engine::Routine>& EditorAnimate();
    /// Rebuilds the plain entries when forced or when their number no longer matches.
    void TryInitializePocoCollection(bool forceRecreate = false);
    const std::shared_ptr<ATweenCoordinator>& Coordinator() const { return tweenCoordinator; }

    Callbacks callbacks;
    ECollectionPlaybackType playbackType = ECollectionPlaybackType::SEQUENCE;
    EAutoplayMode autoplayMode = EAutoplayMode::DONT;
    int32_t loops = 0;
    bool resetOnLoop = false;
    std::vector<TweenBehaviourEntry> collection;

protected:
    void OnFieldsLoaded() override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    REFLECT(TweenCoordinatorBehaviour);

    void InvokeOnAnimatedStart() { callbacks.OnAnimationStart.Invoke(*this); }
    void InvokeOnAnimatedEnd() { callbacks.OnAnimationEnd.Invoke(*this); }
    void BuildCoordinator();

    std::shared_ptr<std::vector<TweenEntry>> pocoCollection =
        std::make_shared<std::vector<TweenEntry>>();
    std::shared_ptr<ATweenCoordinator> tweenCoordinator;
};

}  // namespace pellwick::zemtweener
