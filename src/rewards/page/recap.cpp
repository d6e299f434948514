/*
 * Shows what a chest or reward gave as a row of small cards, then offers the chest's bonus reward
 * for gems or a rewarded video. RecapManager::ShowRecap packs the infos, the recap and a reference
 * to itself into an OpenParam, and opening the popup starts RecapRoutine, which deals the cards
 * through RecapUiManager and then shows either the offer or the tap to continue. The buy buttons
 * lead back to the manager, which adds the reward and its price to the inventory. Its inventory
 * listener then passes the reward to the reward page and closes the popup. The manager's current
 * recap and its purchasing flag tie these steps together, so both must be set before the inventory
 * answers.
 */
#include "rewards/page/recap.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/widgets/token_counter_ui.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/user_data_snapshots.h"
#include "progression/training/training_data.h"
#include "progression/training/training_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "rewards/page/reward_cards.h"
#include "rewards/page/reward_page.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/prices/not_enough_gems_param.h"
#include "shop/prices/shop_calls.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/sound/sound_manager.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/widgets/reward_cards.h"

namespace game::rewards {
namespace {

using uiflow::UIFlowManager;
using uiflow::UIIds;

// Seconds between two cards of a sequenced recap. With five cards the first shows at 0 s and the
// fifth at 0.8 s.
constexpr float SEQUENCED_CARD_DELAY = 0.2f;
constexpr const char* LOG_EMITTER = "RecapManager";

// An unset reference is skipped, so callers can pass optional objects without a check of their
// own.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// A shown group is opaque and takes taps; a hidden one neither.
void ShowGroup(const engine::Ref<engine::ui::CanvasGroup>& group, bool shown) {
    if (!group) return;
    group->SetAlpha(shown ? 1.f : 0.f);
    group->SetInteractable(shown);
}

uiflow::SoundManager* Sound() { return RunningManager<uiflow::SoundManager>(); }

/// The terrain a training type trains, as its terms name it.
std::string TerrainName(TrainingType type) {
    // Any type without a case gives an empty name, which goes to the training card as it is.
    switch (type) {
        case TrainingType::Run:
            return "RUN";
        case TrainingType::Swim:
            return "SWIM";
        case TrainingType::Climb:
            return "CLIMB";
        case TrainingType::Fly:
            return "FLY";
        default:
            return "";
    }
}

// Skins and emojis are the kinds tested for the duplicate flag; an info that holds neither is kept
// in the recap.
bool IsDuplicateCollectible(const Info& info) {
    return (info.skinInfo && info.skinInfo->isDuplicated) ||
           (info.emojiInfo && info.emojiInfo->isDuplicated);
}

}  // namespace

// ---- Cards ----

void RecapCardUi::Set(const std::string& resourceId, int32_t quantity, Frame frame, bool mark) {
    // Kept even when there is no displayer, so ShownResourceId still answers for the card.
    _shown = resourceId;
    if (resourceDisplayer) resourceDisplayer->Set(resourceId, quantity);
    // Both frames and both marks are set on each call, the hidden ones included, because cards are
    // reused: a card that last held a new gadget and now holds a currency must lose its frame and
    // its mark.
    ShowGroup(equipmentCanvasGroup, frame == Frame::Equipment);
    ShowGroup(skinCanvasGroup, frame == Frame::Skin);
    Show(newEquipmentNotif, frame == Frame::Equipment && mark);
    Show(newSkinNotif, frame == Frame::Skin && mark);
}

void RecapCardUi::SetEquipment(const std::string& id, int32_t quantity, bool isNew) {
    Set(id, quantity, Frame::Equipment, isNew);
}
void RecapCardUi::SetSkin(const std::string& id, bool showMark) {
    // A skin counts as one piece, as do emojis and coach icons below; their setters take no
    // quantity.
    Set(id, 1, Frame::Skin, showMark);
}
void RecapCardUi::SetCurrency(const std::string& id, int32_t quantity) {
    Set(id, quantity, Frame::None, false);
}
void RecapCardUi::SetTraining(const std::string& id, int32_t quantity) {
    Set(id, quantity, Frame::None, false);
}
void RecapCardUi::SetEventPower(const std::string& id, int32_t quantity) {
    Set(id, quantity, Frame::None, false);
}
void RecapCardUi::SetEmoji(const std::string& id) { Set(id, 1, Frame::None, false); }
void RecapCardUi::SetCoachIcon(const std::string& id) { Set(id, 1, Frame::None, false); }

// Sorts the cards already under the container into shown ones and spare ones. Later calls return
// at once unless enforce is true, in which case both lists are rebuilt from the children as they
// stand.
void RecapUiManager::Initialize(bool enforce) {
    if (_initialized && !enforce) return;
    _initialized = true;
    _recapCards.clear();
    _disabledCards.clear();
    if (!container) return;
    for (engine::Transform* child : container->GetTransform().Children()) {
        RecapCardUi* card = child->GetSceneObject().GetComponent<RecapCardUi>();
        // The template is kept out of both lists, so it is neither hidden nor filled as a card and
        // stays the source for new copies.
        if (!card || card == recapCardTemplate.Get()) continue;
        if (child->GetSceneObject().ActiveSelf())
            _recapCards.emplace_back(card);
        else
            _disabledCards.emplace_back(card);
    }
}

// The gain picks which part of the info is read, and that part is dereferenced unchecked, so an
// info must carry the part that matches its gain. A gain without a case leaves the card as it was.
void RecapUiManager::DisplayCard(const Info& info, RecapCardUi& card) {
    switch (info.gain) {
        case Gain::CURRENCY:
            card.SetCurrency(info.currencyInfo->SnapshotKey(), info.currencyInfo->DeltaValue());
            break;
        case Gain::TOKEN:
            card.SetEquipment(info.gadgetInfo->GadgetId(), info.gadgetInfo->DeltaValue(),
                              info.gadgetInfo->WasNew());
            break;
        case Gain::TRAINING_CARD:
            card.SetTraining(info.trainingCardInfo->ID(), info.trainingCardInfo->DeltaValue());
            break;
        case Gain::EVENT_POWER:
            card.SetEventPower(info.eventPowerInfo->Id(), info.eventPowerInfo->DeltaValue());
            break;
        case Gain::SKIN:
            // The mark is always asked for here, while a gadget shows it only when WasNew says so.
            card.SetSkin(info.skinInfo->SkinId(), true);
            break;
        case Gain::EMOJI:
            card.SetEmoji(info.emojiInfo->ItemId());
            break;
        case Gain::COACH_ICON:
            card.SetCoachIcon(info.coachIconInfo->ItemId());
            break;
        default:
            break;
    }
}

// The infos come by value because the routine pauses between cards: its own copy keeps them alive
// across the waits, and erasing from it leaves the caller's list alone.
engine::Routine RecapUiManager::PopulateChildren(std::vector<std::shared_ptr<Info>> infos,
                                                 float delay) {
    // Infos that carry a chest get no card.
    std::erase_if(infos, [](const std::shared_ptr<Info>& info) { return info->chestInfo; });
    // Cards are retired from last to first because spares are taken from the back. Cards A, B, C
    // are pushed as C, B, A, so A comes out first and the cards keep their order on the next
    // recap.
    for (auto it = _recapCards.rbegin(); it != _recapCards.rend(); ++it) {
        // A reference that no longer leads to a card is dropped here, since the list is cleared
        // below.
        if (!*it) continue;
        (*it)->GetSceneObject().SetActive(false);
        _disabledCards.push_back(*it);
    }
    _recapCards.clear();
    for (const std::shared_ptr<Info>& info : infos) {
        RecapCardUi* card = nullptr;
        // Takes spares until a live one turns up, so dead references are used up on the way.
        while (!card && !_disabledCards.empty()) {
            card = _disabledCards.back().Get();
            _disabledCards.pop_back();
        }
        // A copy is made only once the spares have run out, so the number of cards grows to the
        // largest recap and is then reused.
        if (!card && recapCardTemplate && container) {
            engine::SceneObject& copy = engine::SceneObject::Instantiate(
                recapCardTemplate->GetSceneObject(), &container->GetTransform());
            card = copy.GetComponent<RecapCardUi>();
        }
        // With no spare left and nothing to copy, the remaining infos get no card; the routine
        // still goes on to its closing wait.
        if (!card) break;
        // The number is taken before the card joins the list, so the first card is Card0.
        card->GetSceneObject().SetName("Card" + std::to_string(_recapCards.size()));
        card->GetSceneObject().SetActive(true);
        _recapCards.emplace_back(card);
        DisplayCard(*info, *card);
        if (uiflow::SoundManager* sound = Sound()) {
            if (recapCardAppearClip.Id.empty())
                sound->PlayUIAppearSound();
            else
                sound->PlaySfx(recapCardAppearClip, uiflow::SfxTag::UI);
        }
        // Without a delay the loop runs through with no pause, and all cards are set up in one go.
        if (delay > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
    }
    // Comes on top of the wait after the last card: at 0.2 s per card, the caller goes on 0.4 s
    // after the last card appeared.
    co_await engine::WaitSeconds(std::chrono::duration<double>(delay));
}

void BonusRewardDisplayer::Activate() {
    // Comes first because Deactivate switches the whole object off, not just its alpha.
    GetSceneObject().SetActive(true);
    if (canvasGroup) canvasGroup->SetAlpha(1);
    if (!animator) return;
    // The state is named with its layer; the animator knows it by its own name on that layer.
    const std::string_view state =
        std::string_view(BONUS_CARD_STATE).substr(std::string_view(BONUS_CARD_STATE).find('.') + 1);
    // The dot of "Base Layer.BonusCard" is at index 10, so the text from 11 on, "BonusCard", is
    // looked up. A name without a dot would be kept whole, as npos + 1 wraps round to 0. An
    // animator without this state is left alone, and the card simply appears.
    if (animator->HasState(state, 0)) animator->Play(state, 0, 0);
}

void BonusRewardDisplayer::Deactivate() {
    if (canvasGroup) canvasGroup->SetAlpha(0);
    // Out of the recap's layout too, so that the cards close up without a bonus.
    GetSceneObject().SetActive(false);
}

// Compares addresses, so the argument must be the very object of one of the three cards; null
// hides all three.
void BonusRewardDisplayer::ShowOnly(engine::SceneObject* card) {
    Show(equipmentHolder, equipmentHolder.Get() == card);
    if (instantTrainingCardUi)
        instantTrainingCardUi->GetSceneObject().SetActive(
            &instantTrainingCardUi->GetSceneObject() == card);
    if (consumablesCardUi)
        consumablesCardUi->GetSceneObject().SetActive(&consumablesCardUi->GetSceneObject() == card);
}

// Fills the gadget card in two stages: what every gadget shows, then the token counter, which only
// an unlocked gadget gets.
void BonusRewardDisplayer::ShowTokens(const EquipmentTokenInventoryResource& tokens,
                                      const UserDataSnapshot* snapshot) {
    ShowOnly(equipmentHolder.Get());
    EquipmentManager* gadgets = EquipmentManager::Instance();
    const auto gadget =
        gadgets ? gadgets->GetEquipmentByStringId(tokens.GadgetUniqueId()) : nullptr;
    // Set before the gadget is checked, so the amount is right even when the gadget is unknown.
    if (quantity) quantity->SetText(fmt::format("{0}{1}", "x", tokens.Quantity()));
    if (!gadget) {
        engine::Log::Error("[DisplayBonusReward] The gadget " + tokens.ResourceId() +
                               " is not in the gadget table",
                           LOG_EMITTER);
        return;
    }
    // Counter and "new" mark exclude each other: a locked gadget shows the mark, an unlocked one
    // its progress.
    const bool locked = gadget->IsLocked();
    if (tokenCounter) tokenCounter->GetSceneObject().SetActive(!locked);
    Show(isNewGo, locked);
    if (level)
        level->SetText(uiflow::Localize::Translate("LEVEL") + " " +
                       std::to_string(gadget->ItemLevel()));
    // A rarity without a background of its own leaves the present sprite in place.
    if (const EquipmentRaritySpecs* rarity = gadget->ItemRarity(); rarity && rarityBackground)
        if (!rarity->unlockedBg.empty()) rarityBackground->SetSprite(rarity->unlockedBg);
    if (itemImage) {
        const std::string icon = gadget->Icon();
        // A gadget without an icon falls back to the sprite name derived from its id.
        itemImage->SetSprite(icon.empty() ? RewardSpriteName(gadget->UniqueStringId()) : icon);
    }
    if (!tokenCounter || locked) return;
    // The snapshot decides only the count, which without one is the gadget's current value; the
    // milestone comes from the gadget either way.
    const int32_t count =
        snapshot ? gadget->GetCurrentTokenCount(*snapshot) : gadget->CurrentTokenCount();
    const int32_t milestone = gadget->NextTokenMilestone();
    tokenCounter->SetCurrentCount(fmt::format("{0} / {1}", count, milestone));
    // 30 tokens of 50 fill the bar to 0.6 and are not yet upgradable. A milestone of 0 would
    // divide by zero, so it counts as a full bar.
    tokenCounter->SetFillAmount(milestone > 0 ? float(count) / float(milestone) : 1.f);
    tokenCounter->SetIsUpgradable(count >= milestone);
}

// Picks the card by the reward's type, testing tokens first, then training cards, then currencies.
// A null reward still activates the displayer and plays the sound, but fills no card.
void BonusRewardDisplayer::DisplayBonusReward(const ResourcePtr& reward,
                                              const UserDataSnapshot* snapshot) {
    Activate();
    if (reward) {
        CurrencyManager* currencies = CurrencyManager::Instance();
        if (const auto tokens = As<EquipmentTokenInventoryResource>(reward)) {
            ShowTokens(*tokens, snapshot);
        } else if (As<TrainingCardInventoryResource>(reward)) {
            // The card is switched before the training data is looked up, so an id without data
            // shows the card with its earlier content.
            ShowOnly(instantTrainingCardUi ? &instantTrainingCardUi->GetSceneObject() : nullptr);
            const auto data =
                training::TrainingManager::GetTrainingDataFromId(reward->ResourceId());
            if (instantTrainingCardUi && data)
                instantTrainingCardUi->InitializeTrainingCard(
                    RewardSpriteName(reward->ResourceId()), TerrainName(data->TrainingType),
                    data->TrainingPoints);
        } else if (currencies && currencies->IsCurrencyType(*reward)) {
            ShowOnly(consumablesCardUi ? &consumablesCardUi->GetSceneObject() : nullptr);
            Currency* currency = currencies->GetCurrencyFromId(reward->ResourceId());
            if (consumablesCardUi && currency) {
                consumablesCardUi->WonValueLabel(reward->Quantity());
                consumablesCardUi->SetCurrency(*currency);
            }
        }
    }
    if (uiflow::SoundManager* sound = Sound()) {
        if (bonusRewardAppearClipId.Id.empty())
            sound->PlayUIAppearSound();
        else
            sound->PlaySfx(bonusRewardAppearClipId, uiflow::SfxTag::UI);
    }
}

// ---- Popup ----

void RecapPopup::Awake() {
    // Each listener added here has its match in OnDestroy with the same target and method; a new
    // button needs both.
    uiflow::AUIFlowBehaviour::Awake();
    if (buyButton) buyButton->onClick.Add(this, &RecapPopup::OnBuy);
    if (rewardedBuyButton) rewardedBuyButton->onClick.Add(this, &RecapPopup::OnRewardedBuy);
    if (_closeButton) _closeButton->onClick.Add(this, &RecapPopup::CloseFromButton);
    // Both close buttons share one handler, as RecapRoutine shows one or the other depending on
    // the offer.
    if (backgroundCloseButton)
        backgroundCloseButton->onClick.Add(this, &RecapPopup::CloseFromButton);
}

void RecapPopup::OnDestroy() {
    if (buyButton) buyButton->onClick.Remove(this, &RecapPopup::OnBuy);
    if (rewardedBuyButton) rewardedBuyButton->onClick.Remove(this, &RecapPopup::OnRewardedBuy);
    if (_closeButton) _closeButton->onClick.Remove(this, &RecapPopup::CloseFromButton);
    if (backgroundCloseButton)
        backgroundCloseButton->onClick.Remove(this, &RecapPopup::CloseFromButton);
    uiflow::AUIFlowBehaviour::OnDestroy();
}

void RecapPopup::OnOpen(const uiflow::Payload& payload) {
    // The parameters are kept in the member because the buy buttons need the manager long after
    // opening. A payload of another type leaves the previous ones in use.
    if (const auto* param = payload.TryAs<OpenParam>()) _openParam = *param;
    // Not awaited: OnOpen returns while the cards are still being dealt.
    RecapRoutine(_openParam);
}

// Takes its own copy of the parameters, so a later opening that overwrites _openParam does not
// change a routine that is waiting between cards.
engine::Routine RecapPopup::RecapRoutine(OpenParam param) {
    // Everything from the last opening is hidden first, so neither the offer nor the tap to
    // continue shows before the cards are out.
    Show(bonusButtons, false);
    Show(closeButtonContainer, false);
    Show(tapToContinue, false);
    if (bonusRewardDisplayer) bonusRewardDisplayer->Deactivate();
    if (backgroundCloseButton) backgroundCloseButton->GetSceneObject().SetActive(false);
    if (!recapUiManager) co_return;
    // False makes this a one-time scan; later openings go on with the lists that PopulateChildren
    // keeps.
    recapUiManager->Initialize(false);
    // Drops duplicate skins and emojis from the copy only; _openParam keeps the full list.
    std::erase_if(param.infos,
                  [](const std::shared_ptr<Info>& info) { return IsDuplicateCollectible(*info); });
    co_await recapUiManager->PopulateChildren(param.infos,
                                              param.sequenced ? SEQUENCED_CARD_DELAY : 0.f);
    // A bonus whose draw gave nothing is no offer: the recap ends as one without a bonus.
    const bool offer =
        param.recap && param.recap->chest.HasBonusReward() && param.recap->chest.bonusReward;
    // The ways out are opposites: an offer brings the close button and the gem widget, while no
    // offer brings the tap text and the background button. A tap beside the offer therefore does
    // not close it.
    Show(closeButtonContainer, offer);
    Show(gemUIWidget, offer);
    Show(tapToContinue, !offer);
    if (backgroundCloseButton) backgroundCloseButton->GetSceneObject().SetActive(!offer);
    if (offer) DisplayBonusReward(param);
}

// Needs a recap with a bonus reward. Its one caller checks both through the offer flag, so they
// are not tested again.
void RecapPopup::DisplayBonusReward(const OpenParam& param) {
    const RewardManager::Chest& chest = param.recap->chest;
    Show(bonusButtons, true);
    if (gemsText) gemsText->SetText(std::to_string(chest.bonusRewardPriceAmount));
    if (bonusRewardDisplayer)
        bonusRewardDisplayer->DisplayBonusReward(chest.bonusReward, param.snapshot.get());
    Show(rewardButton, chest.HasRewardedVideoOption());
    // The impression is reported only when the video button is really shown, once for each time
    // the offer is displayed.
    if (chest.HasRewardedVideoOption()) {
        if (CustomAdsManager* ads = CustomAdsManager::Instance())
            ads->RewardedButtonImpression("recap_popup", chest.chestResult.ChestId());
    }
}

// The manager is reached through the parameters of the last opening; if that reference is empty,
// the tap does nothing.
void RecapPopup::OnBuy() {
    if (RecapManager* manager = _openParam.recapManager.Get())
        manager->TryPurchaseBonusReward(true);
}

void RecapPopup::OnRewardedBuy() {
    if (RecapManager* manager = _openParam.recapManager.Get())
        manager->TryPurchaseBonusReward(false);
}

void RecapPopup::CloseFromButton() {
    // The payload marks a close by button; the close after a purchase carries none.
    UIFlowManager::CloseElement(UIIds::RecapPopup, uiflow::Payload::Of(CloseParam{true}));
}

// ---- Manager ----

void RecapManager::ShowRecap(std::vector<std::shared_ptr<Info>> infos,
                             std::shared_ptr<RecapInfo> recap,
                             std::shared_ptr<UserDataSnapshot> snapshot) {
    // Must be compared before the next line stores the recap, or it would always be false. A new
    // recap deals its cards one by one; reopening with the same RecapInfo object shows them at
    // once.
    const bool sequenced = recap != _currentRecap;
    // Copied here because the next statement moves the recap into the parameters.
    _currentRecap = recap;
    RecapPopup::OpenParam param{std::move(infos), std::move(recap), sequenced, std::move(snapshot),
                                engine::Ref<RecapManager>(this)};
    UIFlowManager::OpenElement(UIIds::RecapPopup, uiflow::Payload::Of(std::move(param)));
}

// The flag is raised before either path starts because OnAfterInventoryAdded ignores additions
// made without it. The result is true for any attempt and does not tell whether the purchase went
// through.
bool RecapManager::TryPurchaseBonusReward(bool withGems) {
    _isPurchasingBonusReward = true;
    if (withGems)
        PurchaseGemItem();
    else
        PurchaseRewardedItem();
    return true;
}

void RecapManager::PurchaseGemItem() {
    if (!_currentRecap) return;
    const RewardManager::Chest& chest = _currentRecap->chest;
    // The assigned currency has priority; the currency manager's gems are the fallback, and with
    // neither the player counts as holding 0.
    Currency* gems = gemsCurrency.Get();
    if (!gems) {
        if (CurrencyManager* currencies = CurrencyManager::Instance()) gems = currencies->Gems();
    }
    const int32_t held = gems ? gems->CurrentValue() : 0;
    const PurchasePrice* price = chest.bonusRewardPurchasePrice.get();
    const std::optional<bool> shopAnswer =
        price ? ShopCalls::CanBuy(*price) : std::optional<bool>();
    // The shop's answer wins when there is one; otherwise the held gems are compared with the
    // price. Holding 30 for a price of 50 is then not enough, and the popup below is opened with
    // 20 missing.
    const bool affordable = shopAnswer ? *shopAnswer : held >= chest.bonusRewardPriceAmount;
    if (affordable) {
        PurchaseBonusReward(false, "");
        return;
    }
    if (uiflow::SoundManager* sound = Sound()) sound->PlayUIFailSound();
    const int32_t missing = chest.bonusRewardPriceAmount - held;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupNotEnoughGem,
                                       uiflow::Payload::Of(NotEnoughGemsParam{missing}));
    engine::Log::Info("[PurchaseGemItem] " + std::to_string(missing) +
                          " more gems are needed for the bonus reward",
                      LOG_EMITTER);
}

void RecapManager::PurchaseRewardedItem() {
    CustomAdsManager* ads = CustomAdsManager::Instance();
    if (!ads || !_currentRecap) return;
    pellwick::ads::ContextMap context;
    context["rewarded_inventory_analytics"] = std::string("bonusReward");
    // The callback runs later, so it holds a reference it can test instead of a bare this.
    const engine::Ref<RecapManager> self = this;
    // Nothing is granted by this call itself; the purchase goes on when the callback runs, and its
    // funnel id ends up in the inventory analytics.
    ads->LaunchRewarded(
        "recap_popup", _currentRecap->chest.chestResult.ChestId(),
        [self](const std::string& funnelId) {
            if (RecapManager* manager = self.Get()) manager->PurchaseBonusReward(true, funnelId);
        },
        std::move(context));
}

// The common end of both ways to pay: it builds the analytics, starts listening and hands the
// resources to the inventory. The page and the popup are updated in OnAfterInventoryAdded.
void RecapManager::PurchaseBonusReward(bool isRewarded, const std::string& funnelId) {
    if (!_currentRecap || !_currentRecap->chest.bonusReward) return;
    const RewardManager::Chest& chest = _currentRecap->chest;
    if (uiflow::SoundManager* sound = Sound()) sound->PlayUIValidSound();
    InventoryAnalyticsParams analytics;
    analytics.location = chest.chestResult.ChestId();
    analytics.funnelId = funnelId;
    analytics.source = BONUS_REWARD_ANALYTICS;
    if (isRewarded) {
        analytics.costType = "Rewarded";
        analytics.costValue = 1;
    } else if (chest.bonusRewardPrice) {
        analytics.costType = chest.bonusRewardPrice->AnalyticsType();
        // The sign is turned because the price is a resource to be added: a quantity of -50 is
        // reported as a cost of 50.
        analytics.costValue = float(-chest.bonusRewardPrice->Quantity());
    }
    analytics.Extra()["is_rewarded_available"] = chest.HasRewardedVideoOption();
    // Clones go to the inventory, while the chest keeps its own reward, which the page receives
    // later.
    std::vector<ResourcePtr> resources{chest.bonusReward->Clone()};
    // The price travels in the same batch as the reward, so paying and receiving are one inventory
    // call. A video purchase adds no price.
    if (!isRewarded && chest.bonusRewardPrice) resources.push_back(chest.bonusRewardPrice->Clone());
    InventoryManager* inventory = InventoryManager::Instance();
    events::EventBusScriptable* bus = _eventBusScriptable.Get();
    if (!inventory) return;
    // Listening starts before the resources are added, so an event raised during that call is not
    // missed. The flag keeps a second purchase from adding the listener twice.
    if (bus && !_listening) {
        bus->GetEventBus().AddListener(this, &RecapManager::OnAfterInventoryAdded);
        _listening = true;
    }
    inventory->AddResourcesToInventory(resources, {}, analytics);
    // Without a bus no event will arrive, so the closing step is called by hand.
    if (!bus) OnAfterInventoryAdded({});
}

// Works once per purchase: it takes its listener off, then clears the purchasing flag, so a
// further call does nothing until the next attempt.
void RecapManager::OnAfterInventoryAdded(AfterInventoryAddEvent) {
    if (_listening && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this,
                                                          &RecapManager::OnAfterInventoryAdded);
    _listening = false;
    if (!_isPurchasingBonusReward) return;
    _isPurchasingBonusReward = false;
    // Without a page or a recap, the bonus is not marked as claimed and the popup just closes.
    if (RewardPage* page = rewardPopup.Get(); page && _currentRecap) {
        _currentRecap->chest.MarkBonusClaimed();
        // Hands over the chest's own reward object, not the clone that went to the inventory.
        page->SetResourceToAddInRewardList(_currentRecap->chest.bonusReward);
        page->SetHasUserClaimedBonusOrGem(true);
        page->SetBonusRewardFinish(true);
    }
    UIFlowManager::CloseElement(UIIds::RecapPopup);
}

REGISTER_TYPE(RecapCardUi, engine::Behaviour) {
    type.FullName("Game.Rewards.RecapCardUi");
    type.Field("resourceDisplayer", &RecapCardUi::resourceDisplayer);
    // The frames and marks may be left unset because Show and ShowGroup skip empty references.
    type.Field("equipmentCanvasGroup", &RecapCardUi::equipmentCanvasGroup, engine::Optional);
    type.Field("newEquipmentNotif", &RecapCardUi::newEquipmentNotif, engine::Optional);
    type.Field("skinCanvasGroup", &RecapCardUi::skinCanvasGroup, engine::Optional);
    type.Field("newSkinNotif", &RecapCardUi::newSkinNotif, engine::Optional);
}

REGISTER_TYPE(RecapUiManager, engine::Behaviour) {
    type.FullName("Game.Rewards.RecapUiManager");
    type.Field("recapCardTemplate", &RecapUiManager::recapCardTemplate);
    type.Field("container", &RecapUiManager::container);
    type.Field("recapCardAppearClip", &RecapUiManager::recapCardAppearClip, engine::Optional);
}

REGISTER_TYPE(BonusRewardDisplayer, engine::Behaviour) {
    type.FullName("Game.Rewards.BonusRewardDisplayer");
    type.Field("canvasGroup", &BonusRewardDisplayer::canvasGroup);
    // Without an animator, Activate stops after making the card visible.
    type.Field("animator", &BonusRewardDisplayer::animator, engine::Optional);
    type.Field("equipmentHolder", &BonusRewardDisplayer::equipmentHolder);
    type.Field("tokenCounter", &BonusRewardDisplayer::tokenCounter);
    type.Field("quantity", &BonusRewardDisplayer::quantity);
    type.Field("level", &BonusRewardDisplayer::level);
    type.Field("rarityBackground", &BonusRewardDisplayer::rarityBackground, engine::Optional);
    type.Field("itemImage", &BonusRewardDisplayer::itemImage);
    type.Field("isNewGo", &BonusRewardDisplayer::isNewGo);
    type.Field("instantTrainingCardUi", &BonusRewardDisplayer::instantTrainingCardUi);
    type.Field("consumablesCardUi", &BonusRewardDisplayer::consumablesCardUi);
    type.Field("bonusRewardAppearClipId", &BonusRewardDisplayer::bonusRewardAppearClipId,
               engine::Optional);
}

REGISTER_TYPE(RecapPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Rewards.RecapPopup");
    type.Field("recapUiManager", &RecapPopup::recapUiManager);
    type.Field("bonusButtons", &RecapPopup::bonusButtons);
    // The video button and its click target are separate fields, both optional, so a popup can be
    // built with the gem offer alone.
    type.Field("rewardButton", &RecapPopup::rewardButton, engine::Optional);
    type.Field("gemsText", &RecapPopup::gemsText);
    type.Field("bonusRewardDisplayer", &RecapPopup::bonusRewardDisplayer);
    type.Field("closeButtonContainer", &RecapPopup::closeButtonContainer);
    type.Field("_closeButton", &RecapPopup::_closeButton);
    type.Field("backgroundCloseButton", &RecapPopup::backgroundCloseButton);
    type.Field("buyButton", &RecapPopup::buyButton);
    type.Field("rewardedBuyButton", &RecapPopup::rewardedBuyButton, engine::Optional);
    type.Field("tapToContinue", &RecapPopup::tapToContinue);
    type.Field("gemUIWidget", &RecapPopup::gemUIWidget, engine::Optional);
}

REGISTER_TYPE(RecapManager, engine::Behaviour) {
    type.FullName("Game.Rewards.RecapManager");
    type.Field("rewardPopup", &RecapManager::rewardPopup);
    // Optional because PurchaseGemItem can ask the currency manager for the gems.
    type.Field("gemsCurrency", &RecapManager::gemsCurrency, engine::Optional);
    // Optional because PurchaseBonusReward finishes the purchase directly when there is no bus.
    type.Field("_eventBusScriptable", &RecapManager::_eventBusScriptable, engine::Optional);
}

}  // namespace game::rewards
