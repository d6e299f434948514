/*
 * Limits rewarded videos per day and drives the widgets around them: the rewarded button, its
 * ad-available animation, a one-time gem gift and the bag choice. AdsRewardedCountManager keeps
 * each key's remaining count and last reset date in the data cache, and refills registered keys
 * when the game signals a new day. RewardedAdsUI registers its key in Init, redraws on
 * adsResetEvent, and reports impressions to CustomAdsManager once the button can be seen. Init
 * must precede the other calls on RewardedAdsUI, because it sets the key, the maximum and the
 * location they use. The gem gift keeps its claimed state as a marker resource in the inventory.
 */
#include "shop/ads/game/rewarded_ads.h"

#include <chrono>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

namespace {

constexpr const char* kAssetPath = "Game/AdsRewardedCountManager";

pellwick::data::date::LocalDateService* LocalDate() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::data::date::LocalDateService>(true);
}

std::string ReadText(const std::string& key) {
    return GameServices::DataCacheLocalMigration().GetString(key, "");
}

void WriteText(const std::string& key, const std::string& value) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetStringInFile(key, value, true, false);
}

// -1 stands for "no count", whether the key was never stored or the cache is missing. Callers
// therefore test for a negative value, since 0 is a real count: none left.
int32_t ReadCount(const std::string& key) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    return cache ? cache->GetInt(key, -1) : -1;
}

void WriteCount(const std::string& key, int32_t value) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetInt(key, value, true, false);
}

}  // namespace

// ---- Counts --------------------------------------------------------------------------------

AdsRewardedCountManager* AdsRewardedCountManager::Shared() {
    return engine::Resources::Load<AdsRewardedCountManager>(kAssetPath);
}

void AdsRewardedCountManager::Init() {
    // Guards against subscribing twice. The flag is set only once a GameManager was found, so a
    // call that came too early can be repeated.
    if (_listening) return;
    if (GameManager* game = GameManager::Instance()) {
        game->onNewDayEvent.Add(this, &AdsRewardedCountManager::OnNewDay);
        _listening = true;
    }
}

// Clears _listening even when the GameManager is already gone, so a later Init can subscribe
// again.
void AdsRewardedCountManager::Destroy() {
    if (GameManager* game = GameManager::Instance())
        game->onNewDayEvent.Remove(this, &AdsRewardedCountManager::OnNewDay);
    _listening = false;
}

void AdsRewardedCountManager::OnNewDay() { ResetRewardedTimers(); }

std::string AdsRewardedCountManager::LastResetDate() const { return ReadText(ResetNewDayDate); }

std::string AdsRewardedCountManager::GetLastRewardedResetDate(const std::string& key) const {
    return ReadText(key + ResetDateSuffix);
}

void AdsRewardedCountManager::SetLastRewardResetDate(const std::string& key,
                                                     const std::string& date) {
    WriteText(key + ResetDateSuffix, date);
}

// Catches up on resets that happened while this key was not registered, because
// ResetRewardedTimers refills only the keys in the table. Say the maximum is 3 and 1 is left: if
// the key's date equals the last global reset, the 1 is kept; if they differ, the key takes the
// global date and goes back to 3.
void AdsRewardedCountManager::RegisterRewarded(const std::string& key, int32_t initialValue) {
    _rewardedKeyToInitialValue[key] = initialValue;
    const std::string lastReset = LastResetDate();
    if (GetLastRewardedResetDate(key) != lastReset) {
        SetLastRewardResetDate(key, lastReset);
        // The branch below covers a key whose date matches but which has no count yet, such as at
        // first use before any reset was stored.
        WriteCount(key, initialValue);
    } else if (ReadCount(key) < 0) {
        WriteCount(key, initialValue);
    }
}

bool AdsRewardedCountManager::CheckHasInitialValue(const std::string& key) const {
    return !key.empty() && _rewardedKeyToInitialValue.find(key) != _rewardedKeyToInitialValue.end();
}

// An unregistered key gives 0 whatever the cache holds, and the -1 of a missing count is raised to
// 0, so callers never see a negative number.
int32_t AdsRewardedCountManager::GetRemainingRewarded(const std::string& key) const {
    if (!CheckHasInitialValue(key)) return 0;
    return std::max(0, ReadCount(key));
}

void AdsRewardedCountManager::SetRemainingRewarded(const std::string& key, int32_t value) {
    if (CheckHasInitialValue(key)) WriteCount(key, value);
}

// Tells whether a non-negative count is stored, so it is true at 0 as well. Use
// GetRemainingRewarded to learn whether a video is left.
bool AdsRewardedCountManager::HasRemainingRewarded(const std::string& key) const {
    return ReadCount(key) >= 0;
}

// Needs a stored count but, unlike SetRemainingRewarded, no registration. A missing count is left
// alone: adding 2 to the -1 marker would otherwise store 1 as if it were real.
void AdsRewardedCountManager::Append(const std::string& key, int32_t amount) {
    const int32_t stored = ReadCount(key);
    if (stored < 0) return;
    WriteCount(key, stored + amount);
}

void AdsRewardedCountManager::ResetRewardedTimers() {
    pellwick::data::date::LocalDateService* date = LocalDate();
    const std::string now = date ? date->Now().ToString("MM/dd/yyyy HH:mm:ss") : std::string();
    // The global date and each key's date get the same text, so RegisterRewarded later finds them
    // equal and does not refill a second time.
    WriteText(ResetNewDayDate, now);
    for (const auto& [key, initial] : _rewardedKeyToInitialValue) {
        WriteCount(key, initial);
        SetLastRewardResetDate(key, now);
    }
    // Raised last, because RewardedAdsUI::UpdateText answers it by reading the counts written
    // above.
    adsResetEvent.Invoke();
}

void AdsRewardedCountManagerController::Awake() {
    if (adsRewardedCountManager) adsRewardedCountManager->Init();
}

void AdsRewardedCountManagerController::OnDestroy() {
    if (adsRewardedCountManager) adsRewardedCountManager->Destroy();
}

// ---- Rewarded button -----------------------------------------------------------------------

AdsRewardedCountManager* RewardedAdsUI::Counts() const {
    if (AdsRewardedCountManager* counts = _adsRewardedCountManager.Get()) return counts;
    return AdsRewardedCountManager::Shared();
}

void RewardedAdsUI::Init(const std::string& rewardedCountKey, const std::string& source,
                         const std::string& location, int32_t maxRewarded,
                         bool bypassRewardedCount) {
    _buypassRewardedCount = bypassRewardedCount;
    _maxRewarded = maxRewarded;
    _rewardedCountKey = rewardedCountKey;
    _source = source;
    _location = location;
    // A maximum of 0 or less means no daily offer: nothing is registered, and both object groups
    // are hidden below.
    if (_maxRewarded > 0) {
        if (AdsRewardedCountManager* counts = Counts()) {
            counts->adsResetEvent.Add(this, &RewardedAdsUI::UpdateText);
            // Must come before UpdateText, which would read 0 for a key that is not registered
            // yet.
            counts->RegisterRewarded(_rewardedCountKey, _maxRewarded);
        }
        UpdateText();
        return;
    }
    for (const auto& object : _activeWhenRemaining)
        if (object) object->SetActive(false);
    for (const auto& object : _activeWhenNotRemaining)
        if (object) object->SetActive(false);
}

int32_t RewardedAdsUI::RemainingRewarded() const {
    // Bypassing the count reports one video as left at all times, which keeps the button usable
    // without reading the stored count.
    if (_buypassRewardedCount) return 1;
    AdsRewardedCountManager* counts = Counts();
    return counts ? counts->GetRemainingRewarded(_rewardedCountKey) : 0;
}

void RewardedAdsUI::UpdateText() {
    if (_maxRewarded <= 0) return;
    const int32_t remaining = RemainingRewarded();
    const bool some = remaining >= 1;
    // With 2 of 5 left the label reads "2/5" and the button can be pressed. With 0 left the time
    // until tomorrow is shown, the button is disabled and the two object groups swap.
    if (some) {
        if (_countText)
            _countText->SetText(std::to_string(remaining) + "/" + std::to_string(_maxRewarded));
    } else {
        UpdateTime();
        // The countdown starts only while the object is active in the scene. The old routine is
        // stopped first, so repeated updates do not leave several running.
        if (GetSceneObject().ActiveInHierarchy()) {
            _countdown.Stop();
            _countdown = CountdownRoutine();
        }
    }
    if (_button) _button->SetInteractable(some);
    for (const auto& object : _activeWhenRemaining)
        if (object) object->SetActive(some);
    for (const auto& object : _activeWhenNotRemaining)
        if (object) object->SetActive(!some);
}

void RewardedAdsUI::UpdateTime() {
    pellwick::data::date::LocalDateService* date = LocalDate();
    if (!date || !_timeText) return;
    const engine::TimeSpan left = TimeManager::RemainingTimeUntilTomorrow(*date);
    // The fraction is cut off and a negative span is raised to 0, so 59.9 seconds shows as 59.
    const int32_t seconds = std::max(0, int32_t(left.TotalSeconds()));
    _timeText->SetText(date->FormatTimeShort(seconds, ":"));
}

engine::Routine RewardedAdsUI::CountdownRoutine() {
    using namespace std::chrono_literals;
    // Refreshes the time about once a second, and ends when the date service is missing or no time
    // remains.
    while (true) {
        pellwick::data::date::LocalDateService* date = LocalDate();
        if (!date || TimeManager::RemainingTimeUntilTomorrow(*date).TotalSeconds() <= 0) break;
        UpdateTime();
        CheckLaunchImpression();
        co_await engine::WaitRealtime(1s);
    }
}

// Takes one video off the stored count without redrawing; UpdateText has to run afterwards for the
// label and the button to follow.
void RewardedAdsUI::Consume() {
    if (AdsRewardedCountManager* counts = Counts()) counts->Append(_rewardedCountKey, -1);
}

// An impression counts only when a video is left and the button, if one is assigned, is active in
// the scene. Each pass creates a new funnel id for the location, so extra calls would replace the
// id that a click is matched to.
void RewardedAdsUI::CheckLaunchImpression() {
    if (RemainingRewarded() <= 0) return;
    if (_button && !_button->GetSceneObject().ActiveInHierarchy()) return;
    if (CustomAdsManager* ads = CustomAdsManager::Instance())
        ads->RewardedButtonImpression(_source, _location);
}

void RewardedAdsUI::OnOpen() {
    UIFlowComponent::OnOpen();
    UpdateText();
    // A screen may tell of its opening before it shows: the impression then waits for it.
    _impressionPending = !GetSceneObject().ActiveInHierarchy();
    if (!_impressionPending) CheckLaunchImpression();
}

void RewardedAdsUI::OnEnable() {
    // Does something only after an OnOpen that found the object inactive. Clearing the flag keeps
    // later enables from reporting the same opening again.
    if (!_impressionPending) return;
    _impressionPending = false;
    CheckLaunchImpression();
}

void RewardedAdsUI::OnDestroy() {
    // The count manager can outlive this component, so the subscription made in Init has to be
    // removed here, or the next reset would call a destroyed object.
    if (AdsRewardedCountManager* counts = Counts())
        counts->adsResetEvent.Remove(this, &RewardedAdsUI::UpdateText);
    UIFlowComponent::OnDestroy();
}

// ---- Ad-available animation ----------------------------------------------------------------

void AdButtonAnimation::OnEnable() { _poll = Poll(); }
// Stops the polling that OnEnable starts, so a disabled button does not keep asking for ad
// readiness.
void AdButtonAnimation::OnDisable() { _poll.Stop(); }

engine::Routine AdButtonAnimation::Poll() {
    using namespace std::chrono_literals;
    while (true) {
        CustomAdsManager* ads = CustomAdsManager::Instance();
        // Feedback must stay off: this runs about ten times a second, and with true each miss
        // would show the "no ad" message and play the fail sound.
        if (ads && buttonAnimator)
            buttonAnimator->SetBool(adAvailableBoolean, ads->IsRewardedReady(false));
        co_await engine::WaitSeconds(0.1s);
    }
}

// ---- Gem gift ------------------------------------------------------------------------------

bool GemRewardButton::IsClaimed() const {
    InventoryManager* inventory = InventoryManager::Instance();
    return inventory && inventory->GetQuantity(MarkerId()) > 0;
}

void GemRewardButton::OnEnable() {
    if (_linkedButton) _linkedButton->onClick.Add(this, &GemRewardButton::OnClick);
    Refresh();
}

void GemRewardButton::OnDisable() {
    if (_linkedButton) _linkedButton->onClick.Remove(this, &GemRewardButton::OnClick);
}

void GemRewardButton::Refresh() {
    if (_tooltip) _tooltip->SetActive(!IsClaimed());
    if (_gemsText) _gemsText->SetText("x" + std::to_string(_gemsValue));
}

void GemRewardButton::OnClick() {
    // Tested on the click itself, because Refresh hides only the tooltip and leaves the button
    // clickable after a claim.
    if (IsClaimed()) return;
    for (const auto& config : _closeableConfigs) {
        if (config && config->State() != uiflow::UIConfig::StateEnum::CLOSED)
            uiflow::UIFlowManager::CloseElement(*config);
    }
    InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return;
    // Gems and marker go into the inventory in one call, so the claim is recorded together with
    // the payment. With _gemsValue at 50, that is 50 gems and 1 marker, after which IsClaimed is
    // true and Refresh hides the tooltip.
    std::vector<ResourcePtr> resources;
    if (ResourcePtr gems =
            InventoryResourceFactory::ResourceFromResourceId(GemsInventoryResource::ID, _gemsValue))
        resources.push_back(gems);
    if (ResourcePtr marker = InventoryResourceFactory::ResourceFromResourceId(MarkerId(), 1))
        resources.push_back(marker);
    RewardsVisibilityParams visibility;
    visibility.addRewards = true;
    visibility.showRewards = true;
    visibility.showAllCurrencies = true;
    inventory->AddResourcesToInventory(resources, visibility, {});
    Refresh();
}

// Setting the marker to 0 makes the gift claimable again; gems already paid out stay in the
// inventory.
void GemRewardButton::ResetButtonStatus() {
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->SetQuantity(MarkerId(), 0);
    Refresh();
}

// ---- Bag choice ----------------------------------------------------------------------------

void BagTypeButton::SetRecommended(bool recommended) {
    if (recommendedObject) recommendedObject->SetActive(recommended);
}

void BagTypeButton::Select(bool selected) {
    const std::string& clip = selected ? selectedAnimationClip : notSelectedAnimationClip;
    // A choice with no clip name leaves the animation as it is.
    if (selfAnimation && !clip.empty()) selfAnimation->Play(clip);
}

void BagTypeButton::AddListener(engine::Callback<void()> action) {
    if (selfButton) selfButton->onClick.Add(std::move(action));
}

// Removes every listener on the button's click, including those not added through AddListener.
void BagTypeButton::RemoveAllListeners() {
    if (selfButton) selfButton->onClick.RemoveAll();
}

REGISTER_TYPE(AdsRewardedCountManager, engine::Object) {
    type.FullName("Game.Monetization.Ads.Behaviors.AdsRewardedCountManager");
}

REGISTER_TYPE(AdsRewardedCountManagerController, engine::Behaviour) {
    type.FullName("Game.Monetization.Ads.Behaviors.AdsRewardedCountManagerController");
    type.Field("adsRewardedCountManager",
               &AdsRewardedCountManagerController::adsRewardedCountManager);
}

// The fields marked optional may be left unassigned, which is why the methods above test them
// before use.
REGISTER_TYPE(RewardedAdsUI, uiflow::UIFlowComponent) {
    type.FullName("Game.UI.RewardedAdsUI");
    type.Field("_countText", &RewardedAdsUI::_countText, engine::Optional);
    type.Field("_timeText", &RewardedAdsUI::_timeText, engine::Optional);
    type.Field("_button", &RewardedAdsUI::_button, engine::Optional);
    type.Field("_activeWhenRemaining", &RewardedAdsUI::_activeWhenRemaining);
    type.Field("_activeWhenNotRemaining", &RewardedAdsUI::_activeWhenNotRemaining);
    type.Field("_adsRewardedCountManager", &RewardedAdsUI::_adsRewardedCountManager,
               engine::Optional);
}

REGISTER_TYPE(AdButtonAnimation, engine::Behaviour) {
    type.FullName("Game.AdButtonAnimation");
    type.Field("buttonAnimator", &AdButtonAnimation::buttonAnimator, engine::Optional);
    type.Field("adAvailableBoolean", &AdButtonAnimation::adAvailableBoolean);
}

REGISTER_TYPE(GemRewardButton, engine::Behaviour) {
    type.FullName("Game.GemRewardButton");
    type.Field("_linkedButton", &GemRewardButton::_linkedButton, engine::Optional);
    type.Field("_gemsValue", &GemRewardButton::_gemsValue);
    type.Field("_buttonId", &GemRewardButton::_buttonId);
    type.Field("_tooltip", &GemRewardButton::_tooltip, engine::Optional);
    type.Field("_gemsText", &GemRewardButton::_gemsText, engine::Optional);
    type.Field("_closeableConfigs", &GemRewardButton::_closeableConfigs);
}

REGISTER_TYPE(BagTypeButton, engine::Behaviour) {
    type.FullName("Game.BagTypeButton");
    type.Field("selfButton", &BagTypeButton::selfButton, engine::Optional);
    type.Field("selfAnimation", &BagTypeButton::selfAnimation, engine::Optional);
    type.Field("selectedAnimationClip", &BagTypeButton::selectedAnimationClip);
    type.Field("notSelectedAnimationClip", &BagTypeButton::notSelectedAnimationClip);
    type.Field("statObject", &BagTypeButton::statObject, engine::Optional);
    type.Field("recommendedObject", &BagTypeButton::recommendedObject, engine::Optional);
}

}  // namespace game
