#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"
#include "missions/season_manager.h"
#include "ui/flow/components/ui_flow_component.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class UIShiny;
}  // namespace engine::ui

namespace game {
class IapPurchasePrice;
class PurchasePrice;
}

namespace engine::animation {
class ClipPlayer;
}
namespace game::rewards {
class ResourceDisplayer;
}

namespace game::missions {

class TimerText;

/// The home page's button of the mission center: hidden while the season pass is locked,
/// highlighted with a shine while a mission can be claimed. A tap opens the mission center
/// online, and says to check the connection offline. It also opens the season pass's introduction
/// that the season manager asks for from the home page's chain.
class MissionCenterButton : public engine::Behaviour {
public:
    void Refresh();
    void OnButtonClick();
    static bool IsConnected();

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    /// The sprites of the background while nothing, or something, can be claimed.
    std::string normalBackground;
    std::string claimBackground;
    engine::Ref<engine::ui::Image> buttonBackgroundImage;
    /// The moving shine over the button, on in the claim look only.
    engine::Ref<engine::ui::UIShiny> uiShiny;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(MissionCenterButton);
    void OnMainPageOpened(const uiflow::Payload&) { Refresh(); }
    void OnSeasonUnlock(OpenSeasonUnlockPopupEvent);
};

/// A strip of reward cards: each card a resource displayer, dimmed when not owned yet and
/// ticked when owned.
class RewardStrip : public engine::Behaviour {
public:
    void Clear();
    void Add(const ResourcePtr& resource, bool owned, bool opaque);

    engine::Ref<engine::ui::RectTransform> holder;
    /// The card, which carries a `VaultPopupReward`.
    engine::Ref<engine::SceneObject> cardTemplate;

private:
    REFLECT(RewardStrip);
};

/// The new season is ready: the best reward of its gauge and the time it has, and the way to
/// the mission center, where it starts.
class NewSeasonPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::MissionPassNewSeasonPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}
    void OpenBattlePass();

    engine::Ref<rewards::ResourceDisplayer> resourceDisplayer;
    engine::Ref<TimerText> timerText;

private:
    REFLECT(NewSeasonPopup);
};

/// What the season pass is: shown as "FeatureUnlock" the first time the pass is met online,
/// and as "Info" from the mission center. Its button leads to the mission center.
class BattlePassInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* INFO = "Info";
    static constexpr const char* FEATURE_UNLOCK = "FeatureUnlock";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::BattlePassInfoPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnButtonClick();
    void SetState(const std::string& state);
    const std::string& State() const { return _state; }

    engine::Ref<engine::SceneObject> infoState;
    engine::Ref<engine::SceneObject> featureUnlockState;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> closeButtons;

private:
    REFLECT(BattlePassInfoPopup);
    std::string _state = INFO;
};

/// A perk's row of the VIP offer, shown while the season offers the perk.
class PerkUI : public engine::Behaviour {
public:
    void SetActive(bool active);

    std::string perkId;
    engine::Ref<engine::SceneObject> checkMark;

private:
    REFLECT(PerkUI);
};

/// The VIP pass offer: the store price, the value stamp, the season's time left, the season's
/// perks and the premium rewards the pass pays, and the buy button.
class VipPassUI : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* VALUE_OFFER_STAMP = "VALUE_OFFER_STAMP";
    static constexpr const char* LOADING = "LOADING";

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::VipPassOfferPopUp; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload& payload) override;
    void OnClickBuyButton();

    engine::Ref<engine::ui::Text> priceText;
    engine::Ref<engine::ui::Text> valueStampText;
    engine::Ref<TimerText> timerText;
    engine::Ref<RewardStrip> rewards;
    engine::Ref<engine::SceneObject> buyButton;
    engine::Ref<engine::SceneObject> discountStamp;
    engine::Ref<engine::SceneObject> infoTooltip;
    std::vector<engine::Ref<PerkUI>> perks;

private:
    REFLECT(VipPassUI);
    void ShowPrice(PurchasePrice&);

    std::shared_ptr<IapPurchasePrice> _price;
};

/// What the VIP pass brings this season: the premium rewards already obtained, then those still
/// to come, and the season's time left.
class MissionPassVIPInfoPopup : public uiflow::AUIFlowBehaviour {
public:
    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return true; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::VipPassInfoPopUp; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<TimerText> timerText;
    engine::Ref<RewardStrip> rewards;

private:
    REFLECT(MissionPassVIPInfoPopup);
};

/// The VIP banner of a screen: shown, as the screen opens, to a player without the pass while
/// the season pass is open; a tap opens the VIP offer.
class VipShopBannerUI : public uiflow::UIFlowComponent {
public:
    void OnOpen(const uiflow::Payload& payload) override;
    void OpenVipOffer();

    engine::Ref<engine::SceneObject> banner;

private:
    REFLECT(VipShopBannerUI);
};

/// The vault opened by a purchase or a gift of the pass: every premium reward it kept, shown
/// while its clip plays with the pass's sound over a quieter music; then the reward page hands
/// them out and leads back to the mission center.
class VaultPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* NON_VIP = "NON_VIP";
    static constexpr float MUSIC_VOLUME_WHILE_OPEN = 0.4f;

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::VaultPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<RewardStrip> rewards;
    engine::Ref<engine::SceneObject> empty;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string openClip;

private:
    REFLECT(VaultPopup);
    engine::Routine Open();
    engine::Routine _open;
};

}  // namespace game::missions
