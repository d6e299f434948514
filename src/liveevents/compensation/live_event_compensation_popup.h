#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "liveevents/compensation/compensation_popup.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::animation {
class Animator;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace game {
class CharacterSkin;
}
namespace game::tournaments {
class TournamentChampView;
}

namespace game::liveevents {

class ACommunityEvent;

/// The farewell of a community event that closed before the player had collected everything
/// on its shared road, offered a single time: its goodbye texts, how much the player gave and
/// their coach, every milestone past the last value they saw, and champs cheering on a stage.
/// Closing it grants what it listed and marks the event's compensation claimed, together, so
/// that a game that ends with the popup open still owes it. Main thread only.
class LiveEventCompensationPopUp : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* IsDone = "IsDone";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::CommunityCompensationPopUp; }
    /// Fills the popup from a community event; any other payload leaves it as it was.
    void OnOpen(const uiflow::Payload& payload) override;
    /// Hides the champs, grants the listed rewards once and marks the compensation claimed.
    void OnClose(const uiflow::Payload& payload) override;

    void SetTexts(const ACommunityEvent& event);
    /// The road's milestones above the last value the player saw, up to the road's end, without
    /// multipliers.
    void SetRewards(ACommunityEvent& event);
    /// Dresses each shown champ in a skin drawn among those the player may see, the event's
    /// final reward left out.
    void SetSkinsInstant(const ACommunityEvent& event);
    /// The rewards that closing grants.
    const std::vector<ResourcePtr>& Rewards() const { return _rewards; }

    engine::Ref<engine::ui::Text> compensationTitle;
    engine::Ref<engine::ui::Text> compensationDescription;
    engine::Ref<CompensationReward> compensationReward;
    engine::Ref<engine::ui::RectTransform> resourcesParent;
    engine::Ref<engine::ui::Text> participationText;
    engine::Ref<engine::ui::Image> coachIconImage;
    /// The view whose stage holds the champ scene: its animator on "Set" and a champ on each
    /// "Set/Champ0".."Set/Champ2".
    engine::Ref<tournaments::TournamentChampView> champView;
    engine::Ref<engine::animation::Animator> sceneAnimator;
    std::vector<engine::Ref<CharacterSkin>> characterSkins;

private:
    REFLECT(LiveEventCompensationPopUp);

    void BindScene();
    static engine::Routine SetSkinsRoutine(LiveEventCompensationPopUp* popup,
                                           std::shared_ptr<ACommunityEvent> event);

    /// Made at the first opening with a community event.
    std::optional<CompensationRewardPool> _resourceDisplayerPool;
    std::vector<ResourcePtr> _rewards;
    /// The event whose compensation the popup shows, until it is granted.
    std::weak_ptr<ACommunityEvent> _event;
    engine::Routine _skinsRoutine;
};

}  // namespace game::liveevents
