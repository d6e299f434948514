#include "missions_screens/season_screens.h"
#include "missions_screens/vault_widgets.h"

#include <algorithm>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "missions/mission_screens.h"
#include "ui/flow/sound/sound_manager.h"
#include "core/visual/canvas_group_utility.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "missions/mission_context.h"
#include "missions/mission_manager.h"
#include "missions/mission_timer.h"
#include "missions/ui/timer_text.h"
#include "missions/vip/perks_manager.h"
#include "missions/vip/vip_pass_manager.h"
#include "rewards/displayer/resource_displayer.h"
#include "shop/prices/purchase_price.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

constexpr const char* CONNECTION_TERM = "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";

void SayCheckConnection() {
    if (events::EventBus* bus = MissionContext::Bus())
        bus->DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate(CONNECTION_TERM), ""));
}

std::shared_ptr<const RollingCountdown> SeasonCountdown() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons || !seasons->SeasonTimer()) return nullptr;
    return std::make_shared<MissionTimer>(*seasons->SeasonTimer());
}

/// The season's countdown in the pattern of `term`, where ":x:" is the time left.
void RunOnSeason(const engine::Ref<TimerText>& text, const char* term = "MISSION_SEASON_ENDS_IN") {
    if (!text) return;
    const auto countdown = SeasonCountdown();
    text->GetSceneObject().SetActive(countdown != nullptr);
    if (countdown) text->SetTimer(countdown, uiflow::Localize::Translate(term));
}

}  // namespace

// ---- MissionCenterButton ----

void MissionCenterButton::Awake() {
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                       uiflow::CallbackDelegate(this, &MissionCenterButton::OnMainPageOpened));
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->AddListener(this, &MissionCenterButton::OnSeasonUnlock);
    }
}

void MissionCenterButton::Start() {
    // The home page may have opened before the slot put this button in.
    Refresh();
}

void MissionCenterButton::OnDestroy() {
    uiflow::UIFlowManager::RemoveListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
        uiflow::CallbackDelegate(this, &MissionCenterButton::OnMainPageOpened));
    if (events::EventBus* bus = MissionContext::Bus()) {
        bus->RemoveListener(this, &MissionCenterButton::OnSeasonUnlock);
    }
}

void MissionCenterButton::OnSeasonUnlock(OpenSeasonUnlockPopupEvent) {
    const std::string state =
        MissionClock::IsOnline() ? BattlePassInfoPopup::FEATURE_UNLOCK : BattlePassInfoPopup::INFO;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::BattlePassInfoPopup, uiflow::Payload::Of(state));
}

void MissionCenterButton::Refresh() {
    SeasonManager* seasons = MissionContext::Seasons();
    const bool unlocked = seasons && seasons->IsFeatureUnlocked();
    if (canvasGroup) utils::CanvasGroupUtility::SetCompleteActive(*canvasGroup, unlocked);
    // Hidden, the button takes no room in its column, so the widgets under it move up.
    if (auto* element = GetComponent<engine::ui::LayoutElement>()) element->SetIgnoreLayout(!unlocked);
    if (!unlocked) return;
    MissionManager* missions = MissionContext::Missions();
    const bool claimable = missions && missions->CountClaimableMissions() >= 1;
    if (buttonBackgroundImage)
        buttonBackgroundImage->SetSprite(claimable ? claimBackground : normalBackground);
    if (uiShiny) uiShiny->SetEnabled(claimable);
}

bool MissionCenterButton::IsConnected() { return MissionClock::IsOnline(); }

void MissionCenterButton::OnButtonClick() {
    if (!IsConnected()) {
        SayCheckConnection();
        return;
    }
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MissionCenterPage);
}

REGISTER_TYPE(MissionCenterButton, engine::Behaviour) {
    type.FullName("Game.Missions.MissionCenterButton");
    type.Field("canvasGroup", &MissionCenterButton::canvasGroup);
    type.Field("normalBackground", &MissionCenterButton::normalBackground);
    type.Field("claimBackground", &MissionCenterButton::claimBackground);
    type.Field("buttonBackgroundImage", &MissionCenterButton::buttonBackgroundImage);
    type.Field("uiShiny", &MissionCenterButton::uiShiny);
    type.Method("OnButtonClick", &MissionCenterButton::OnButtonClick);
}

// ---- RewardStrip ----

void RewardStrip::Clear() {
    if (!holder) return;
    for (engine::Transform* child : holder->Children())
        if (child) engine::Object::Destroy(&child->GetSceneObject());
}

void RewardStrip::Add(const ResourcePtr& resource, bool owned, bool opaque) {
    if (!holder || !cardTemplate || !resource) return;
    auto& card = engine::SceneObject::Instantiate(*cardTemplate, &holder->GetTransform());
    card.SetName(resource->ResourceId());
    card.SetActive(true);
    if (auto* reward = card.GetComponent<VaultPopupReward>()) reward->Set(resource, owned, opaque);
}

REGISTER_TYPE(RewardStrip, engine::Behaviour) {
    type.FullName("Game.Missions.RewardStrip");
    type.Field("holder", &RewardStrip::holder);
    type.Field("cardTemplate", &RewardStrip::cardTemplate);
}

// ---- VipShopBannerUI ----

void VipShopBannerUI::OnOpen(const uiflow::Payload&) {
    if (!banner) return;
    SeasonManager* seasons = MissionContext::Seasons();
    banner->SetActive(!MissionContext::IsVip() && seasons && seasons->IsFeatureUnlocked());
}

void VipShopBannerUI::OpenVipOffer() {
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::VipPassOfferPopUp);
}

REGISTER_TYPE(VipShopBannerUI, uiflow::UIFlowComponent) {
    type.FullName("Game.Missions.VipShopBannerUI");
    type.Field("banner", &VipShopBannerUI::banner);
    type.Method("OpenVipOffer", &VipShopBannerUI::OpenVipOffer);
}

// ---- NewSeasonPopup ----

void NewSeasonPopup::OnOpen(const uiflow::Payload&) {
    MissionManager* missions = MissionContext::Missions();
    SeasonManager* seasons = MissionContext::Seasons();
    if (missions && !missions->NextGaugeItems.empty() && resourceDisplayer) {
        const auto& next = seasons ? seasons->NextSeasonItemData() : nullptr;
        const int32_t last = int32_t(missions->NextGaugeItems.size()) - 1;
        const int32_t index = std::clamp(next ? next->BestRewardIndex() : last, 0, last);
        if (ResourcePtr reward = missions->NextGaugeItems[size_t(index)].Reward())
            resourceDisplayer->Set(reward);
    }
    if (timerText && seasons && seasons->NextSeasonTimer())
        timerText->SetTimer(std::make_shared<MissionTimer>(*seasons->NextSeasonTimer()),
                            uiflow::Localize::Translate("MISSION_NEW_SEASON_LASTS"));
}

void NewSeasonPopup::OpenBattlePass() {
    SeasonManager* seasons = MissionContext::Seasons();
    if (!seasons || !seasons->IsConnected()) {
        SayCheckConnection();
        return;
    }
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MissionCenterPage);
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::MissionPassNewSeasonPopup);
}

REGISTER_TYPE(NewSeasonPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.NewSeasonPopup");
    type.Field("resourceDisplayer", &NewSeasonPopup::resourceDisplayer);
    type.Field("timerText", &NewSeasonPopup::timerText);
    type.Method("OpenBattlePass", &NewSeasonPopup::OpenBattlePass);
}

// ---- BattlePassInfoPopup ----

void BattlePassInfoPopup::SetState(const std::string& state) {
    _state = state == FEATURE_UNLOCK ? FEATURE_UNLOCK : INFO;
    if (infoState) infoState->SetActive(_state == INFO);
    if (featureUnlockState) featureUnlockState->SetActive(_state == FEATURE_UNLOCK);
}

void BattlePassInfoPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* state = payload.TryAs<std::string>();
    SetState(state ? *state : std::string(INFO));
    if (_state != INFO) return;
    for (const auto& button : closeButtons)
        if (button) button->SetInteractable(true);
}

void BattlePassInfoPopup::OnClose(const uiflow::Payload&) { SetState(INFO); }

void BattlePassInfoPopup::OnButtonClick() {
    if (!MissionClock::IsOnline()) {
        SayCheckConnection();
        return;
    }
    uiflow::UIFlowManager::RemoveAllElementsOnLayer(uiflow::UILayerIds::PopupsLayer);
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::BattlePassInfoPopup);
    // Opened from the mission center, the popup goes back to it as it stands: opening it again
    // would close it first, and its closing leads home.
    if (uiflow::UIFlowManager::IsOpened(uiflow::UIIds::MissionCenterPage)) return;
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::MissionCenterPage);
}

REGISTER_TYPE(BattlePassInfoPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.BattlePassInfoPopup");
    type.Field("infoState", &BattlePassInfoPopup::infoState);
    type.Field("featureUnlockState", &BattlePassInfoPopup::featureUnlockState);
    type.Field("closeButtons", &BattlePassInfoPopup::closeButtons, engine::Optional);
    type.Method("OnButtonClick", &BattlePassInfoPopup::OnButtonClick);
}

// ---- PerkUI ----

void PerkUI::SetActive(bool active) {
    GetSceneObject().SetActive(active);
    if (checkMark) checkMark->SetActive(MissionContext::IsVip());
}

REGISTER_TYPE(PerkUI, engine::Behaviour) {
    type.FullName("Game.Missions.PerkUI");
    type.Field("perkId", &PerkUI::perkId);
    type.Field("checkMark", &PerkUI::checkMark, engine::Optional);
}

// ---- VipPassUI ----

namespace {

/// The vault's strip as the VIP screens show it: what the pass has paid or keeps, then what it
/// will pay.
void FillPremiumStrip(RewardStrip& strip) {
    strip.Clear();
    MissionManager* missions = MissionContext::Missions();
    if (!missions) return;
    const bool isVip = MissionContext::IsVip();
    const auto kept = isVip ? missions->GetAllVipObtainedRewardSorted() : missions->GetAllVaultRewardSorted();
    for (const ResourcePtr& resource : kept) strip.Add(resource, isVip, !isVip);
    for (const ResourcePtr& resource : missions->GetAllVipObtainableRewardSorted(false))
        strip.Add(resource, false, isVip);
}

}  // namespace

void VipPassUI::OnOpen(const uiflow::Payload&) {
    SeasonManager* seasons = MissionContext::Seasons();
    const auto& season = seasons ? seasons->SeasonItemData() : nullptr;
    _price = PurchasePrice::GetIapPriceByBundleId(
        season ? season->BundleId() : gamedata::SerializedSeasonItem::DEFAULT_OFFER_ID);
    if (_price) {
        _price->onPriceUpdated.Add(this, &VipPassUI::ShowPrice);
        _price->TryUpdateProductIfAvailable();
        ShowPrice(*_price);
    }
    if (valueStampText)
        valueStampText->SetText(
            uiflow::Localize::TranslateSingleXParam(VALUE_OFFER_STAMP, season ? season->DiscountText() : "0"));
    RunOnSeason(timerText);
    const bool isVip = MissionContext::IsVip();
    if (buyButton) buyButton->SetActive(!isVip);
    if (discountStamp) discountStamp->SetActive(!isVip);
    if (infoTooltip) infoTooltip->SetActive(isVip);
    std::vector<std::string> offered;
    if (PerksManager* perksManager = MissionContext::Perks())
        for (const PerkPtr& perk : perksManager->CurrentActivePerks()) offered.push_back(perk->PerkId());
    for (const auto& row : perks)
        if (row) row->SetActive(std::find(offered.begin(), offered.end(), row->perkId) != offered.end());
    if (rewards) FillPremiumStrip(*rewards);
}

void VipPassUI::OnClose(const uiflow::Payload&) {
    if (_price) _price->onPriceUpdated.RemoveAllOf(this);
    _price.reset();
}

void VipPassUI::ShowPrice(PurchasePrice&) {
    if (!priceText || !_price) return;
    priceText->SetText(_price->PriceWithCurrencySymbol.empty() ? uiflow::Localize::Translate(LOADING)
                                                               : _price->PriceWithCurrencySymbol);
}

void VipPassUI::OnClickBuyButton() {
    if (VipPassManager* vip = MissionContext::Vip()) vip->TryBuyVipPass();
}

REGISTER_TYPE(VipPassUI, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.VipPassUI");
    type.Field("priceText", &VipPassUI::priceText);
    type.Field("valueStampText", &VipPassUI::valueStampText);
    type.Field("timerText", &VipPassUI::timerText);
    type.Field("rewards", &VipPassUI::rewards);
    type.Field("buyButton", &VipPassUI::buyButton);
    type.Field("discountStamp", &VipPassUI::discountStamp);
    type.Field("infoTooltip", &VipPassUI::infoTooltip);
    type.Field("perks", &VipPassUI::perks);
    type.Method("OnClickBuyButton", &VipPassUI::OnClickBuyButton);
}

// ---- MissionPassVIPInfoPopup ----

void MissionPassVIPInfoPopup::OnOpen(const uiflow::Payload&) {
    RunOnSeason(timerText);
    if (!rewards) return;
    rewards->Clear();
    MissionManager* missions = MissionContext::Missions();
    if (!missions) return;
    for (const ResourcePtr& resource : missions->GetAllVipObtainedRewardSorted())
        rewards->Add(resource, true, true);
    for (const ResourcePtr& resource : missions->GetAllVipObtainableRewardSorted(!MissionContext::IsVip()))
        rewards->Add(resource, false, true);
}

REGISTER_TYPE(MissionPassVIPInfoPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.MissionPassVIPInfoPopup");
    type.Field("timerText", &MissionPassVIPInfoPopup::timerText);
    type.Field("rewards", &MissionPassVIPInfoPopup::rewards);
}

// ---- VaultPopup ----

void VaultPopup::OnOpen(const uiflow::Payload&) {
    if (rewards) {
        rewards->Clear();
        MissionManager* missions = MissionContext::Missions();
        const auto kept = missions ? missions->GetAllVaultRewardSorted() : std::vector<ResourcePtr>{};
        for (const ResourcePtr& resource : kept) rewards->Add(resource, MissionContext::IsVip(), true);
        if (empty) empty->SetActive(kept.empty());
    }
    _open.Stop();
    _open = Open();
}

engine::Routine VaultPopup::Open() {
    uiflow::SoundManager* sounds = RunningManager<uiflow::SoundManager>();
    if (animation && !openClip.empty()) animation->Play(openClip);
    if (sounds) {
        sounds->PlayUnlockVIPPassSound();
        sounds->FadeMusicVolume(MUSIC_VOLUME_WHILE_OPEN);
    }
    co_await engine::WaitSeconds(std::chrono::duration<double>(
        openClip.empty() ? 0.f : engine::animation::ClipPlayer::ClipLength(openClip)));
    if (sounds) sounds->FadeMusicVolume(1.f);
    // The reward page shows what the pass handed out, then the mission center comes back.
    MissionScreens::ReopenAfterRewardPage(uiflow::Payload{});
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::VaultPopup);
    MissionScreens::OpenRewardPage();
}

REGISTER_TYPE(VaultPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Missions.VaultPopup");
    type.Field("rewards", &VaultPopup::rewards);
    type.Field("empty", &VaultPopup::empty);
    type.Field("animation", &VaultPopup::animation, engine::Optional);
    type.Field("openClip", &VaultPopup::openClip, engine::Optional);
}

}  // namespace game::missions
