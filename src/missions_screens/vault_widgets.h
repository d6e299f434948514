#pragma once

#include <memory>
#include <string>

#include "core/pooling/component_object_pool.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace engine::animation {
class ClipPlayer;
}

namespace game {
class RewardAutoScroller;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::ui {
class UIStateMachine;
}

namespace game::missions {

/// A premium reward's card in the strips of the vault and the VIP screens: the picture full or
/// dimmed (its count is never dimmed), and a green tick once the reward is owned.
class VaultPopupReward : public engine::Behaviour {
public:
    void Set(const ResourcePtr& resource, bool owned, bool opaque);
    /// What a reward still to earn dims: the group the scene names, else the shown picture's
    /// own; none before a resource is shown.
    engine::ui::CanvasGroup* PictureGroup();

    float resourceCanvasAlphaOnCollected = 0.4f;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::CanvasGroup> resourceCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> tickCanvasGroup;
    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;

private:
    REFLECT(VaultPopupReward);
};

/// The vault's strip on the mission center: for a player without the pass, what the vault keeps
/// and then the premium rewards still to earn; for a VIP player, the premium rewards obtained
/// (ticked) and then those to come. It rises above the page's dark background while a claim
/// fills it, and plays its collect clip as each reward comes in.
class VaultUI : public engine::Behaviour {
public:
    static constexpr const char* VIP_STATE = "VIP";
    static constexpr const char* NON_VIP_STATE = "NON_VIP";

    void Load();
    void RefreshUI();
    void AddReward(const ResourcePtr& resource);
    void CollectRewardAnim();
    void StartAutoScroll();
    void StopAutoScroll();
    /// Draws the strip above its screen, and so above the screen's dark background.
    void PutOverFadeBackground();
    /// Back to the order and layer it had at its creation.
    void PutBehindFadeBackground();
    /// The cards in the strip now, in their order.
    size_t CardCount() const;

    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<VaultPopupReward> cardTemplate;
    engine::Ref<engine::ui::RectTransform> scrollContent;
    engine::Ref<RewardAutoScroller> autoScroller;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string collectClip;
    /// Tells a player without the pass what the vault is for.
    engine::Ref<engine::ui::CanvasGroup> bubble;
    engine::Ref<ui::UIStateMachine> stateMachine;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(VaultUI);
    void ShowBubble(bool shown);
    void HideBubbleForNonVip(const uiflow::Payload& = {});
    void OnMissionCenterClosed(const uiflow::Payload&);
    void OnVaultPopupOpened(const uiflow::Payload&) { RefreshUI(); }
    void OnRewardCollected(const ResourcePtr& resource);
    void OnDayEnd();
    void Add(const ResourcePtr& resource, bool owned, bool opaque);

    int32_t _initialSortingOrder = 0;
    bool _initialOverrideSorting = false;
    std::unique_ptr<pool::ComponentObjectPool<VaultPopupReward>> _pool;
    bool _listening = false;
};

/// The big vault of the claim: it opens before the premium rewards fly in, takes each one with a
/// grab and closes after them.
class BigVaultUI : public engine::Behaviour {
public:
    engine::Routine IntroAnimation();
    engine::Routine GrabAnimation();
    engine::Routine OutroAnimation();
    void StartGrabAnimation();
    void StartOutroAnimation();
    float GrabAnimationWaitTime() const;

    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string introClip;
    std::string grabClip;
    std::string outroClip;

private:
    REFLECT(BigVaultUI);
    engine::Routine Play(std::string clip);
    engine::Routine _grab;
    engine::Routine _outro;
};

}  // namespace game::missions
