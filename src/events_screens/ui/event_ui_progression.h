#pragma once

#include <memory>
#include <string>

#include "core/pooling/component_object_pool.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "events_screens/ui/event_reward_ui.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class CanvasGroup;
}
namespace game {
class ResourceAssetCenter;
}

namespace game::events {

class AGameEvent;

/// The base of the widgets that show how far the player has come in an event as a row of
/// rewards: the banners' progressions and the end-of-race event progression. Its rows come
/// from a pool of `EventRewardUI` copies made from the row template on the first fill.
class AEventUIProgression : public engine::Behaviour {
public:
    static constexpr const char* DoneState = "Done";
    static constexpr const char* DefaultState = "NotDone";
    static constexpr const char* CurrentState = "Current";
    static constexpr const char* WinState = "Win";
    static constexpr const char* LoseState = "Lose";

    /// The base shows the completed group for a completed event and makes the pool; the
    /// widgets run it before drawing their rows.
    virtual void SetEventProgression(AGameEvent& gameEvent);
    /// Gives every row in use back to the pool.
    void ResetRewards();
    /// Draws the event center's event named `DEBUG_eventId`.
    void DEBUG_SetProgressRewards();

    /// The rows in use, in the order they were taken.
    std::vector<EventRewardUI*> RewardsInUse() const;

    float _rewardDistance = 0;
    float _rewardScale = 1;
    float _leftSpacing = 100;
    engine::Ref<engine::ui::CanvasGroup> _completedCanvasGroup;
    engine::Ref<ResourceAssetCenter> _resourceAssetCenter;
    engine::Ref<EventRewardUI> _rewardUiElementPrefab;
    engine::Ref<engine::Transform> _rewardParent;
    std::string DEBUG_eventId;

protected:
    void OnDestroy() override;
    /// A row from the pool under `_rewardParent`; the pool is made when missing.
    EventRewardUI& TakeReward();
    void EnsurePool();

    std::unique_ptr<pool::ComponentObjectPool<EventRewardUI>> _rewardUiPool;

private:
    REFLECT(AEventUIProgression);
};

}  // namespace game::events
