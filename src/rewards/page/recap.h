#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "inventory/inventory_events.h"
#include "rewards/infos/reward_infos.h"
#include "services/audio/audio_settings.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
namespace engine::animation {
class Animator;
}
namespace game {
class Currency;
class EquipmentTokenInventoryResource;
class TokenCounterUi;
class UserDataSnapshot;
namespace events {
class EventBusScriptable;
}
namespace ui {
class CurrencyCardUi;
}
}  // namespace game

namespace game::rewards {

class InstantTrainingCardUi;
class ResourceDisplayer;

class RecapManager;
class RewardPage;

/// One small card of the recap: a picture and an amount; a gadget's card and a skin's card
/// wear their own frame, each with its own "NEW" mark for a first.
class RecapCardUi : public engine::Behaviour {
public:
    void SetEquipment(const std::string& resourceId, int32_t quantity, bool isNew);
    void SetSkin(const std::string& resourceId, bool showMark);
    void SetCurrency(const std::string& resourceId, int32_t quantity);
    void SetTraining(const std::string& resourceId, int32_t quantity);
    void SetEventPower(const std::string& resourceId, int32_t quantity);
    void SetEmoji(const std::string& resourceId);
    void SetCoachIcon(const std::string& resourceId);
    const std::string& ShownResourceId() const { return _shown; }

    engine::Ref<ResourceDisplayer> resourceDisplayer;
    engine::Ref<engine::ui::CanvasGroup> equipmentCanvasGroup;
    engine::Ref<engine::SceneObject> newEquipmentNotif;
    engine::Ref<engine::ui::CanvasGroup> skinCanvasGroup;
    engine::Ref<engine::SceneObject> newSkinNotif;

private:
    enum class Frame { None, Equipment, Skin };

    REFLECT(RecapCardUi);
    /// Shows the resource and the frame of its kind; a mark shows only on that frame.
    void Set(const std::string& resourceId, int32_t quantity, Frame frame, bool mark);
    std::string _shown;
};

/// Lays out the recap's cards, reusing the cards of the last recap.
class RecapUiManager : public engine::Behaviour {
public:
    void Initialize(bool enforce);
    /// The cards one after the other, `delay` seconds apart.
    engine::Routine PopulateChildren(std::vector<std::shared_ptr<Info>> infos, float delay);
    static void DisplayCard(const Info& info, RecapCardUi& card);
    const std::vector<engine::Ref<RecapCardUi>>& RecapCards() const { return _recapCards; }

    engine::Ref<RecapCardUi> recapCardTemplate;
    engine::Ref<engine::SceneObject> container;
    /// Played as each card appears; the UI's own appear sound when empty.
    pellwick::audio::ClipId recapCardAppearClip;

private:
    REFLECT(RecapUiManager);
    std::vector<engine::Ref<RecapCardUi>> _recapCards;
    std::vector<engine::Ref<RecapCardUi>> _disabledCards;
    bool _initialized = false;
};

/// The bonus offered after a chest, on the card of its kind: gadget tokens with the gadget's
/// counter (or its "new" mark for a gadget not owned), a training card, or a currency.
class BonusRewardDisplayer : public engine::Behaviour {
public:
    static constexpr const char* BONUS_CARD_STATE = "Base Layer.BonusCard";

    /// Shows the card and plays its appearance from the start.
    void Activate();
    void Deactivate();
    void DisplayBonusReward(const ResourcePtr& reward, const UserDataSnapshot* snapshot);

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::animation::Animator> animator;
    engine::Ref<engine::SceneObject> equipmentHolder;
    engine::Ref<TokenCounterUi> tokenCounter;
    engine::Ref<engine::ui::Text> quantity;
    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::Image> rarityBackground;
    engine::Ref<engine::ui::Image> itemImage;
    engine::Ref<engine::SceneObject> isNewGo;
    engine::Ref<InstantTrainingCardUi> instantTrainingCardUi;
    engine::Ref<ui::CurrencyCardUi> consumablesCardUi;
    pellwick::audio::ClipId bonusRewardAppearClipId;

private:
    REFLECT(BonusRewardDisplayer);
    void ShowOnly(engine::SceneObject* card);
    void ShowTokens(const EquipmentTokenInventoryResource& tokens,
                    const UserDataSnapshot* snapshot);
};

/// The recap popup: the chest's cards, then a tap anywhere closes it, or, with a bonus, its
/// offer for gems or a video and a close button.
class RecapPopup : public uiflow::AUIFlowBehaviour {
public:
    static constexpr const char* SOURCE = "recap_popup";

    struct OpenParam {
        std::vector<std::shared_ptr<Info>> infos;
        std::shared_ptr<RecapInfo> recap;
        bool sequenced = false;
        std::shared_ptr<UserDataSnapshot> snapshot;
        engine::Ref<RecapManager> recapManager;
    };
    struct CloseParam {
        bool fromCloseButton = false;
    };

    bool ListenOpen() const override { return true; }
    bool ListenClose() const override { return false; }
    uiflow::UIIds Id() const override { return uiflow::UIIds::RecapPopup; }
    void OnOpen(const uiflow::Payload& payload) override;
    void OnClose(const uiflow::Payload&) override {}

    engine::Ref<RecapUiManager> recapUiManager;
    engine::Ref<engine::SceneObject> bonusButtons;
    engine::Ref<engine::SceneObject> rewardButton;
    engine::Ref<engine::ui::Text> gemsText;
    engine::Ref<BonusRewardDisplayer> bonusRewardDisplayer;
    engine::Ref<engine::SceneObject> closeButtonContainer;
    engine::Ref<engine::ui::Button> _closeButton;
    engine::Ref<engine::ui::Button> backgroundCloseButton;
    engine::Ref<engine::ui::Button> buyButton;
    engine::Ref<engine::ui::Button> rewardedBuyButton;
    engine::Ref<engine::SceneObject> tapToContinue;
    engine::Ref<engine::SceneObject> gemUIWidget;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(RecapPopup);
    engine::Routine RecapRoutine(OpenParam param);
    void DisplayBonusReward(const OpenParam& param);
    void OnBuy();
    void OnRewardedBuy();
    void CloseFromButton();

    OpenParam _openParam;
};

/// Opens the recap of a chest and buys its bonus reward for gems or a rewarded video; tells the
/// page what was bought so that it becomes the next card.
class RecapManager : public engine::Behaviour {
public:
    static constexpr const char* BONUS_REWARD_ANALYTICS = "bonusReward";

    void ShowRecap(std::vector<std::shared_ptr<Info>> infos, std::shared_ptr<RecapInfo> recap,
                   std::shared_ptr<UserDataSnapshot> snapshot);
    bool TryPurchaseBonusReward(bool withGems);
    void PurchaseGemItem();
    void PurchaseRewardedItem();
    void PurchaseBonusReward(bool isRewarded, const std::string& funnelId);
    const std::shared_ptr<RecapInfo>& CurrentRecap() const { return _currentRecap; }
    bool IsPurchasingBonusReward() const { return _isPurchasingBonusReward; }
    void SetPurchasingBonusReward(bool purchasing) { _isPurchasingBonusReward = purchasing; }

    engine::Ref<RewardPage> rewardPopup;
    engine::Ref<Currency> gemsCurrency;
    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

private:
    REFLECT(RecapManager);
    void OnAfterInventoryAdded(AfterInventoryAddEvent event);

    bool _isPurchasingBonusReward = false;
    bool _listening = false;
    std::shared_ptr<RecapInfo> _currentRecap;
};

}  // namespace game::rewards
