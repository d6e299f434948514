#pragma once

#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Gauge;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace engine::animation {
class ClipPlayer;
}

namespace engine::ui {
class Image;
}

namespace game {
class RedDotUI;
}

namespace game::rewards {
class ResourceDisplayer;
}

namespace game::ui {
class BumpBehaviour;
}

namespace game::uiflow {
class GraphicUIThemeApplier;
}

namespace game::missions {

class AMission;
class MissionCenterPage;

namespace battlepass::ui {

/// One reward of a mission row: the free or the premium one. A locked premium reward shows its
/// padlock, whose tap starts the VIP offer; a collected one shows its tick. Its looks are clips
/// of its own player: at rest, collected (a pop and the tick) and at rest once collected.
class MissionReward : public engine::Behaviour {
public:
    enum class Status : int32_t { Default = 0, Locked = 1 };

    void Set(ResourcePtr resource, Status status);
    void ToggleLock(bool locked);
    /// The validate sound and the collect clip.
    void Collect();
    void IdleCollected();

    const ResourcePtr& Resource() const { return _resource; }
    void SetResource(ResourcePtr resource) { _resource = std::move(resource); }
    engine::ui::CanvasGroup* OwnCanvasGroup() const { return ownCanvasGroup.Get(); }
    game::ui::BumpBehaviour* VipBumpBehavior() const { return vipOfferBumpBehavior.Get(); }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::CanvasGroup> locked;
    engine::Ref<engine::ui::CanvasGroup> ownCanvasGroup;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string collectClip;
    std::string idleClip;
    std::string idleCollectedClip;
    engine::Ref<engine::ui::Button> lockedButton;
    /// Played before the VIP offer opens from this reward's padlock.
    engine::Ref<game::ui::BumpBehaviour> vipOfferBumpBehavior;

private:
    void PlayClip(const std::string& clip);

    REFLECT(MissionReward);
    ResourcePtr _resource;
    // What the displayer was last given, as it was then.
    struct Shown {
        ResourcePtr resource;
        std::string id;
        int32_t quantity = 0;
    } _shown;
};

}  // namespace battlepass::ui

/// The clips of a mission row's animated part, the rectangle that the claim moves: at rest, at
/// rest and new, new (it slides in), complete (its banner shows) and hidden (it fades out).
class MissionUIAnimator : public engine::Behaviour {
public:
    void Idle();
    void IdleIsNew();
    void IsNew();
    void StartCompleteMission();
    void StartHideMission();
    engine::Routine CompleteMission();
    engine::Routine HideMission();

    engine::ui::RectTransform* RectTransform() const { return rectTransform.Get(); }

    engine::Ref<engine::animation::ClipPlayer> missionUIAnimation;
    std::string idleMissionClip;
    std::string completeMissionClip;
    std::string hideMissionClip;
    std::string isNewClip;
    std::string idleIsNewClip;
    engine::Ref<engine::ui::RectTransform> rectTransform;

private:
    REFLECT(MissionUIAnimator);
    void PlayClip(const std::string& clip);
    engine::Routine PlayAndWait(std::string clip);
    engine::Routine _clip;
};

/// A row of the mission center: a mission's description, its progress as a bar and as
/// "current/total", its free and premium rewards, and the VIP lock of a VIP-only mission.
class MissionUI : public engine::Behaviour {
public:
    static constexpr const char* SEPARATOR = "/";

    void Init(std::shared_ptr<AMission> mission, engine::ui::RectTransform* missionScreen,
              MissionCenterPage* page);
    void InitMissionState();
    bool IsVisible() const;
    void RefreshIsVisible() { _prevVisibility = IsVisible(); }
    void SpawnBump();
    void CollectFreeReward();
    void CollectPremiumReward();
    /// Locks the page, plays the bump and opens the VIP offer once the bump ends.
    void LaunchVipOffer(game::ui::BumpBehaviour* bump);
    /// Bound to the locked overlay of a VIP mission.
    void LaunchVipOffer();
    /// Bound to the padlock of the premium reward.
    void LaunchVipOfferFromPremiumReward();

    const std::shared_ptr<AMission>& Mission() const { return _mission; }
    battlepass::ui::MissionReward* PremiumReward() const { return premiumReward.Get(); }
    missions::MissionUIAnimator* MissionUIAnimator() const { return missionUIAnimator.Get(); }

    engine::Ref<engine::ui::RectTransform> ownRectTransform;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> sliderText;
    engine::Ref<engine::ui::Gauge> slider;
    engine::Ref<battlepass::ui::MissionReward> freeReward;
    engine::Ref<battlepass::ui::MissionReward> premiumReward;
    engine::Ref<missions::MissionUIAnimator> missionUIAnimator;
    engine::Ref<engine::ui::CanvasGroup> lockedVipMission;
    engine::Ref<engine::ui::CanvasGroup> unlockedVipMission;
    engine::Ref<uiflow::GraphicUIThemeApplier> graphicUIThemeApplier;
    engine::Ref<RedDotUI> redDot;
    engine::Ref<engine::ui::Image> missionTag;
    /// Played when the row scrolls into view after the player has dragged the list.
    engine::Ref<game::ui::BumpBehaviour> bumpBehaviour;
    /// Played before the VIP offer opens from the row's padlock.
    engine::Ref<game::ui::BumpBehaviour> vipBumpBehaviour;
    float defaultHeight = 216;
    float vipLockedHeight = 216;
    float bumpAnimScreenPercentTolerance = 0.01f;

private:
    REFLECT(MissionUI);
    void OnEndBump(game::ui::BumpBehaviour* bump);
    void ApplyTheme();

    std::shared_ptr<AMission> _mission;
    engine::Ref<engine::ui::RectTransform> _missionScreen;
    engine::Ref<MissionCenterPage> _missionCenterPage;
    bool _prevVisibility = false;
    float _lowThreshold = 0;
    float _thresholdOffset = 0;
};

}  // namespace game::missions
