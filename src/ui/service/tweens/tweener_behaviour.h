#pragma once

#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/bound_event.h"
#include "ui/service/tweens/tween_params.h"
#include "ui/service/tweens/tweeners.h"

namespace pellwick::zemtweener {

/// The two event lists a screen binds to a tween component in data.
struct Callbacks {
    engine::BoundEvent OnAnimationStart;
    engine::BoundEvent OnAnimationEnd;
};

/// A tween configured on a screen: it builds its tweener when its fields are loaded, raises its
/// `callbacks` with the tweener's events while enabled, plays by itself by its own parameters'
/// `autoplay` (also when a `TweenParamsAsset` supplies the rest), and stops where it is when
/// disabled, after letting go of the events (so the end list is not raised then).
class ATweenerBehaviour : public engine::Behaviour {
public:
    virtual bool IsPlaying() const = 0;
    virtual void Play(float extraDelay = 0) = 0;
    virtual engine::Routine Animate(float extraDelay) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop(bool complete = false) = 0;
    virtual void Sample(float progress) = 0;
    virtual void SetTimescale(float scale) = 0;
    /// The tweener, built on first need.
    virtual std::shared_ptr<ATweener> GetGenericTweener() = 0;

    /// Raise the matching list of `callbacks`.
    void OnAnimationStartCallback() { callbacks.OnAnimationStart.Invoke(*this); }
    void OnAnimationEndCallback() { callbacks.OnAnimationEnd.Invoke(*this); }

    std::string tweenName;
    Callbacks callbacks;

private:
    REFLECT(ATweenerBehaviour);
};

/// The common part of the five tween components, over a tweener kind, its data record and its
/// target. The tweener gets its own copies of the parameters and records when it is built, and
/// shares them from then on (`Tweener()->Params()`, `Data()`): a tween never reads memory of a
/// component that has gone. Set fields in code, then call `NotifyFieldsLoaded` to rebuild.
template <class TTweener, class TData, class TTarget>
class ATweenerBehaviourOf : public ATweenerBehaviour {
public:
    bool IsPlaying() const override { return tweener && tweener->IsPlaying(); }
    void Play(float extraDelay = 0) override { Tweener()->Play(extraDelay); }
    engine::Routine Animate(float extraDelay) override { return Tweener()->Animate(extraDelay); }
    void Pause() override { Tweener()->Pause(); }
    void Resume() override { Tweener()->Resume(); }
    void Stop(bool complete = false) override {
        if (tweener) tweener->Stop(complete);
    }
    void Sample(float progress) override { Tweener()->Sample(progress); }
    void SetTimescale(float scale) override { Tweener()->SetTimescale(scale); }
    std::shared_ptr<ATweener> GetGenericTweener() override { return Tweener(); }

    /// The asset's parameters when an asset is set, else the component's own.
    const TweenParams& GetTweenParams() const {
        return tweenParamsAsset ? tweenParamsAsset->tweenParams : tweenParams;
    }
    const std::shared_ptr<TTweener>& Tweener() {
        if (!tweener) tweener = GetTweener();
        return tweener;
    }
    /// A new tweener from the component's fields.
    std::shared_ptr<TTweener> GetTweener() const {
        return std::make_shared<TTweener>(target, std::make_shared<TweenParams>(GetTweenParams()),
                                          std::make_shared<TData>(tweenData),
                                          std::make_shared<TData>(initialStateOverride),
                                          initialStateOverrideInEditorTimeOnly);
    }

    engine::Ref<TweenParamsAsset> tweenParamsAsset;
    TweenParams tweenParams;
    TData initialStateOverride;
    bool initialStateOverrideInEditorTimeOnly = false;
    TData tweenData;
    engine::Ref<TTarget> target;

protected:
    void OnFieldsLoaded() override {
        ATweenerBehaviour::OnFieldsLoaded();
        if (tweener) tweener->Stop(false);
        tweener = GetTweener();
    }
    void Awake() override {
        // A component added in code tweens its own object's target by default.
        if (!target) target = GetSceneObject().template GetComponent<TTarget>();
    }
    void Start() override {
        if (tweenParams.autoplay == EAutoplayMode::ON_START) Play(0);
    }
    void OnEnable() override {
        Tweener()->OnAnimationStart.Add(Self(), &ATweenerBehaviour::OnAnimationStartCallback);
        Tweener()->OnAnimationEnd.Add(Self(), &ATweenerBehaviour::OnAnimationEndCallback);
        if (tweenParams.autoplay == EAutoplayMode::ON_ENABLE) Play(0);
    }
    void OnDisable() override {
        if (!tweener) return;
        tweener->OnAnimationStart.Remove(Self(), &ATweenerBehaviour::OnAnimationStartCallback);
        tweener->OnAnimationEnd.Remove(Self(), &ATweenerBehaviour::OnAnimationEndCallback);
        tweener->Stop(false);
    }
    void OnDestroyed() override {
        if (tweener) tweener->Stop(false);
        ATweenerBehaviour::OnDestroyed();
    }

    std::shared_ptr<TTweener> tweener;

private:
    ATweenerBehaviour* Self() { return this; }
};

// Instantiated once, with the full target types, in tweener_behaviour.cpp.
extern template class ATweenerBehaviourOf<TransformTweener, TransformTweenData, engine::Transform>;
extern template class ATweenerBehaviourOf<RectTransformTweener, RectTransformTweenData,
                                          engine::ui::RectTransform>;
extern template class ATweenerBehaviourOf<CanvasGroupTweener, CanvasGroupTweenData,
                                          engine::ui::CanvasGroup>;
extern template class ATweenerBehaviourOf<GraphicUIColorTweener, GraphicUIColorTweenerData,
                                          engine::ui::Graphic>;
extern template class ATweenerBehaviourOf<RendererColorTweener, RendererColorTweenerData,
                                          engine::render::MeshRenderer>;

class TransformTweenerBehaviour
    : public ATweenerBehaviourOf<TransformTweener, TransformTweenData, engine::Transform> {
private:
    REFLECT(TransformTweenerBehaviour);
};

class RectTransformTweenerBehaviour
    : public ATweenerBehaviourOf<RectTransformTweener, RectTransformTweenData,
                                 engine::ui::RectTransform> {
private:
    REFLECT(RectTransformTweenerBehaviour);
};

class CanvasGroupTweenerBehaviour
    : public ATweenerBehaviourOf<CanvasGroupTweener, CanvasGroupTweenData,
                                 engine::ui::CanvasGroup> {
private:
    REFLECT(CanvasGroupTweenerBehaviour);
};

class GraphicUIColorTweenerBehaviour
    : public ATweenerBehaviourOf<GraphicUIColorTweener, GraphicUIColorTweenerData,
                                 engine::ui::Graphic> {
private:
    REFLECT(GraphicUIColorTweenerBehaviour);
};

class RendererColorTweenerBehaviour
    : public ATweenerBehaviourOf<RendererColorTweener, RendererColorTweenerData,
                                 engine::render::MeshRenderer> {
private:
    REFLECT(RendererColorTweenerBehaviour);
};

}  // namespace pellwick::zemtweener
