#pragma once

#include <memory>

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

namespace game::rewards {
class ResourceDisplayer;
}

namespace game::missions {

class AMission;
class MissionCenterPage;

namespace battlepass::ui {

/// One reward of a mission row: the free or the premium one. A locked premium reward shows its
/// padlock, whose tap starts the VIP offer; a collected one shows its tick.
class MissionReward : public engine::Behaviour {
public:
    enum class Status : int32_t { Default = 0, Locked = 1 };

    void Set(ResourcePtr resource, Status status);
    void ToggleLock(bool locked);
    /// The validate sound and the collect look: a pop and the tick.
    void Collect();
    void IdleCollected();

    const ResourcePtr& Resource() const { return _resource; }
    engine::ui::CanvasGroup* OwnCanvasGroup() const { return ownCanvasGroup.Get(); }

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::CanvasGroup> locked;
    engine::Ref<engine::ui::CanvasGroup> ownCanvasGroup;
    engine::Ref<engine::ui::Button> lockedButton;
    engine::Ref<engine::ui::CanvasGroup> collected;

private:
    REFLECT(MissionReward);
    ResourcePtr _resource;
};

}  // namespace battlepass::ui

/// The looks a mission row plays through its canvas group and the rectangle that the claim
/// moves: at rest, new (it slides in), complete (its banner shows) and hidden (it fades out).
class MissionUIAnimator : public engine::Behaviour {
public:
    static constexpr float CLIP_SECONDS = 0.3f;

    void Idle();
    void IdleIsNew();
    void IsNew();
    void StartCompleteMission();
    void StartHideMission();
    engine::Routine CompleteMission();
    engine::Routine HideMission();

    engine::ui::RectTransform* RectTransform() const { return rectTransform.Get(); }

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    /// The "Done!" banner over a completed row.
    engine::Ref<engine::ui::CanvasGroup> completeBanner;
    /// The "NEW" tag of a mission the player has not seen yet.
    engine::Ref<engine::ui::CanvasGroup> newTag;

private:
    REFLECT(MissionUIAnimator);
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
    /// Bound to the locked overlay: bumps the row, then opens the VIP offer.
    void LaunchVipOffer();
    void LaunchVipOfferFromPremiumReward();

    const std::shared_ptr<AMission>& Mission() const { return _mission; }
    battlepass::ui::MissionReward* PremiumReward() const { return premiumReward.Get(); }
    MissionUIAnimator* Animator() const { return missionUIAnimator.Get(); }

    engine::Ref<engine::ui::RectTransform> ownRectTransform;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::Text> sliderText;
    engine::Ref<engine::ui::Gauge> slider;
    engine::Ref<battlepass::ui::MissionReward> freeReward;
    engine::Ref<battlepass::ui::MissionReward> premiumReward;
    engine::Ref<MissionUIAnimator> missionUIAnimator;
    engine::Ref<engine::ui::CanvasGroup> lockedVipMission;
    engine::Ref<engine::ui::CanvasGroup> unlockedVipMission;
    float defaultHeight = 216;
    float vipLockedHeight = 216;
    float bumpAnimScreenPercentTolerance = 0.01f;

private:
    REFLECT(MissionUI);
    engine::Routine BumpThenOffer(engine::Ref<engine::ui::RectTransform> target);
    void Bump(engine::ui::RectTransform& target);

    std::shared_ptr<AMission> _mission;
    engine::Ref<engine::ui::RectTransform> _missionScreen;
    engine::Ref<MissionCenterPage> _missionCenterPage;
    bool _prevVisibility = false;
    float _lowThreshold = 0;
    float _thresholdOffset = 0;
    engine::Routine _offer;
};

}  // namespace game::missions
