#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "ui/service/tweens/tween_params.h"

namespace pellwick::zemtweener {

/// Animates the values of one target from the state it has when a run starts toward a data
/// record of animated values. A run is a frame routine on the shared runner: it captures the
/// start state, waits the delay, plays its loops (each from the start state, eased on unscaled
/// real time, so a time scale of 0 does not slow it) and ends on the exact target values. A run
/// whose target has gone stops with a warning, before it touches the target. Tweeners are held
/// by `shared_ptr`, and a run keeps a share of its tweener. Main thread only.
///
/// `Pause` and `SetTimescale` are recorded but do not change playback; `IsPlaying` reports the
/// pause.
class ATweener : public std::enable_shared_from_this<ATweener> {
public:
    virtual ~ATweener() = default;

    /// Raised when the first loop begins.
    engine::Signal<> OnAnimationStart;
    /// Raised whenever a playing tweener stops, at its end or by `Stop`, also during the delay.
    engine::Signal<> OnAnimationEnd;

    bool IsPlaying() const { return _playing && !_paused; }
    /// Starts a run with `extraDelay` seconds on top of the parameters' delay.
    void Play(float extraDelay = 0) { StartAnimateRoutine(extraDelay); }
    /// Starts a run on the shared runner and keeps its handle; an earlier run goes on.
    engine::Routine StartAnimateRoutine(float extraDelay);
    /// One complete run, for a caller to await as a nested routine (it starts at once).
    engine::Routine Animate(float extraDelay);
    /// Whether the target still exists.
    virtual bool IsValid() const = 0;
    void Pause();
    void Resume();
    /// Ends the newest run: with `complete`, on the exact target values, else where it is.
    /// Nothing unless playing.
    void Stop(bool complete = false);
    /// Writes the values at `progress`, capturing the start state first if there is none yet.
    /// Nothing when the target has gone.
    void Sample(float progress);
    void SetTimescale(float scale) { _timescaleOverride = scale; }
    std::optional<float> TimescaleOverride() const { return _timescaleOverride; }

    const std::shared_ptr<TweenParams>& Params() const { return tweenParams; }
    /// The dotted full name of the tweener's kind.
    virtual std::string TypeFullName() const = 0;
    virtual std::string ToString() const = 0;

protected:
    explicit ATweener(std::shared_ptr<TweenParams> params) : tweenParams(std::move(params)) {}

    /// Reads the target into the start state (made on first need) and applies the override.
    virtual void GetInitialStateOrInitialize() = 0;
    virtual bool HasInitialState() const = 0;
    /// Writes the values between the start state and the data at `progress`.
    virtual void SampleInitialTo(float progress) = 0;

    std::shared_ptr<TweenParams> tweenParams;

private:
    static engine::Routine Run(std::shared_ptr<ATweener> self, float extraDelay);
    static engine::Routine DelayRoutine(std::shared_ptr<ATweener> self, float extraDelay);
    /// One loop; answers through `tookFrame` whether it waited a frame.
    static engine::Routine LoopRoutine(std::shared_ptr<ATweener> self,
                                       std::shared_ptr<bool> tookFrame);
    bool CheckTarget();

    engine::Routine _tween;
    bool _playing = false;
    bool _paused = false;
    std::optional<float> _timescaleOverride;
};

/// A tweener over a data record type: only the record's flagged fields are animated.
/// `_initialDataOverride` replaces captured start values field by field, or only in an editor
/// preview when `_initialStateOverrideInEditorTimeOnly` is set (so never in the game).
template <class TData>
class ATweenerOf : public ATweener {
public:
    const std::shared_ptr<TData>& Data() const { return data; }
    /// The captured start state, or null before the first run or sample.
    const std::shared_ptr<TData>& InitialData() const { return _initialData; }

    std::string ToString() const override;

protected:
    ATweenerOf(std::shared_ptr<TweenParams> params, std::shared_ptr<TData> tweenData,
               std::shared_ptr<TData> initialDataOverride, bool overrideInEditorTimeOnly)
        : ATweener(std::move(params)),
          data(std::move(tweenData)),
          _initialDataOverride(std::move(initialDataOverride)),
          _initialStateOverrideInEditorTimeOnly(overrideInEditorTimeOnly) {}

    virtual void GetInitialState(TData& state) = 0;
    virtual void OverrideInitialState(TData& state, const TData& override) = 0;
    virtual void UpdateValues(const TData& initial, float progress) = 0;

    void GetInitialStateOrInitialize() override {
        if (!_initialData) _initialData = std::make_shared<TData>();
        GetInitialState(*_initialData);
        // The game is never in the authoring tool's edit mode, so an editor-only override
        // never applies here.
        if (_initialDataOverride && !_initialStateOverrideInEditorTimeOnly)
            OverrideInitialState(*_initialData, *_initialDataOverride);
    }
    bool HasInitialState() const override { return bool(_initialData); }
    void SampleInitialTo(float progress) override { UpdateValues(*_initialData, progress); }

    std::shared_ptr<TData> data;
    std::shared_ptr<TData> _initialDataOverride;
    bool _initialStateOverrideInEditorTimeOnly = false;
    std::shared_ptr<TData> _initialData;
};

/// A tweener of one scene object: valid while the target exists.
template <class TTarget, class TData>
class ATweenerOn : public ATweenerOf<TData> {
public:
    bool IsValid() const override { return bool(target); }
    const engine::Ref<TTarget>& Target() const { return target; }

    std::string ToString() const override;

protected:
    ATweenerOn(engine::Ref<TTarget> tweenTarget, std::shared_ptr<TweenParams> params,
               std::shared_ptr<TData> tweenData, std::shared_ptr<TData> initialDataOverride,
               bool overrideInEditorTimeOnly)
        : ATweenerOf<TData>(std::move(params), std::move(tweenData), std::move(initialDataOverride),
                            overrideInEditorTimeOnly),
          target(std::move(tweenTarget)) {}

    engine::Ref<TTarget> target;
};

/// The type's full name, then the data record's text (and the target's, with a target).
std::string TweenerText(const std::string& typeName, const std::string& dataText);
std::string TweenerText(const std::string& typeName, const std::string& targetText,
                        const std::string& dataText);

template <class TData>
std::string ATweenerOf<TData>::ToString() const {
    return TweenerText(this->TypeFullName(), data ? data->ToString() : "null");
}

// ATweenerOn<TTarget, TData>::ToString is defined, for each target kind, in tweeners.cpp.

}  // namespace pellwick::zemtweener
