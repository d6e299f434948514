#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class ClipPlayer;
}

namespace game {

class Character;
namespace deterministic {
struct GadgetStackingEvent;
}

/// One arrow of the stacking widget: filled for a stack held, empty otherwise, with a short
/// clip when a stack is added, used or removed. Clips are addresses; an empty one is skipped.
class GadgetStackingArrowUI : public engine::Behaviour {
public:
    /// The starting looks: played at once when the arrow is shown, else when it is next enabled.
    void InitActivateState() { PlayInitial(yummyStackIdleActivate); }
    void InitEmptyState() { PlayInitial(yummyStackIdleEmpty); }
    void SetIdleEmptyState() { Play(yummyStackIdleEmpty); }
    void SetIdleActivateState() { Play(yummyStackIdleActivate); }
    void SetStackAddState() { Play(yummyStackAdd); }
    void SetStackRemoveState() { Play(yummyStackRemove); }
    void SetStackUseState() { Play(yummyStackUse); }
    /// For the clips' own events: a stack just added is used at once.
    void OnStackAddEnd() { Play(yummyStackUse); }
    const std::string& PendingAnimation() const { return _pendingAnimation; }

    engine::Ref<engine::animation::ClipPlayer> yummyStackAnimation;
    std::string yummyStackAdd;
    std::string yummyStackRemove;
    std::string yummyStackUse;
    std::string yummyStackIdleEmpty;
    std::string yummyStackIdleActivate;

protected:
    void OnEnable() override;

private:
    REFLECT(GadgetStackingArrowUI);
    void Play(const std::string& clip);
    void PlayInitial(const std::string& clip);

    std::string _pendingAnimation;
};

/// One arrow per possible stack of a stacking gadget, driven by the stacking records that
/// playback replays on the player racer's bus.
class GadgetStackingUI : public engine::Behaviour {
public:
    /// Shows `maximum` arrows, the first `start` of them filled; a maximum of 0 hides the
    /// widget. A start outside 0..maximum is held to it, and only arrows that exist are touched.
    void Init(Character* character, int32_t maximum, int32_t start);

    std::vector<engine::Ref<GadgetStackingArrowUI>> gadgetStackingArrows;

protected:
    void OnDestroy() override;

private:
    REFLECT(GadgetStackingUI);
    void OnStacking(deterministic::GadgetStackingEvent& event);
    /// Arrows `from` to `to` - 1 that exist.
    template <class F>
    void ForArrows(int32_t from, int32_t to, F action);

    engine::Ref<Character> _character;
};

}  // namespace game
