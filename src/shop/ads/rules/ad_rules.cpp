/*
 * Decides from play time, game counts and loaded ads whether an ad may be shown. RuleSetController
 * collects the rules and groups listed in AdsConfig into one validator list, sorts the groups by
 * ad kind, then initialises rules before groups. A group picks its members from that list by type
 * and joins their answers with AND or OR, so groups can nest. Close events from AdsService restart
 * the interval and the counters, while limits are read from the config when a rule is checked.
 */
#include "shop/ads/rules/ad_rules.h"

#include <fmt/format.h>

#include <stdexcept>

#include "data/timer/game_timer_service.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "shop/ads/controllers/ads_provider.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"

namespace pellwick::ads {

namespace {

const AdsConfig& Config() { return AdsConfig::OrBlank(); }

// Looks the provider up on each call instead of using the one handed to RuleSetController. Null
// covers a missing service too, and both callers read it as not loaded.
AbstractAdsProvider* CurrentProvider() {
    AdsService* ads = services::ServicesManager::Instance().GetService<AdsService>(true);
    return ads ? ads->Provider() : nullptr;
}

}  // namespace

// ---- Rules ---------------------------------------------------------------------------------

void TimeSinceStartupRule::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    // Elapsed time counts from this rule set, not from zero: initialised at 40 s with a 60 s
    // limit, the rule first passes at 100 s.
    GameStartTime = ruleSet.Playtime();
}

float TimeSinceStartupRule::Elapsed() const {
    return ruleSetController ? ruleSetController->Playtime() - GameStartTime : 0;
}

bool TimeSinceStartupRule::Valid() {
    // Once passed, neither clock nor config is read again. A later Initialize moves GameStartTime
    // but keeps the pass.
    if (_isTimeSinceStartupElapsed) return true;
    if (Elapsed() >= float(Config().TimeBeforeFirstAd())) _isTimeSinceStartupElapsed = true;
    return _isTimeSinceStartupElapsed;
}

ContextMap TimeSinceStartupRule::GetRuleContext() {
    ContextMap context;
    context["time_since_startup"] = Elapsed();
    return context;
}

void TimeBetweenTwoAdsRule::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    // Negative means no ad seen yet. A new rule set returns to that state, so an earlier ad no
    // longer delays the next.
    LastTimeAdsSeen = -1;
    // The same rule object is initialised again by later rule sets, so each handler is removed
    // before it is added; otherwise registrations could pile up.
    AdsService::OnInterstitialClosed().Remove(this, &TimeBetweenTwoAdsRule::OnAdClosed);
    AdsService::OnInterstitialClosed().Add(this, &TimeBetweenTwoAdsRule::OnAdClosed);
    AdsService::OnRewardedClosed().Remove(this, &TimeBetweenTwoAdsRule::OnAdClosed);
    AdsService::OnRewardedClosed().Add(this, &TimeBetweenTwoAdsRule::OnAdClosed);
}

void TimeBetweenTwoAdsRule::OnAdClosed(const std::string&, const AdResponse& response) {
    if (response.IsSuccessOrReward() && ruleSetController)
        LastTimeAdsSeen = ruleSetController->Playtime();
}

bool TimeBetweenTwoAdsRule::Valid() {
    if (LastTimeAdsSeen < 0) return true;
    const float now = ruleSetController ? ruleSetController->Playtime() : 0;
    // The limit itself passes: after an ad closed at 100 s with a 30 s interval, 129 s refuses and
    // 130 s allows.
    return now - LastTimeAdsSeen >= float(Config().TimeBetweenAds());
}

ContextMap TimeBetweenTwoAdsRule::GetRuleContext() {
    ContextMap context;
    const float now = ruleSetController ? ruleSetController->Playtime() : 0;
    context["time_since_last_ad"] = now - LastTimeAdsSeen;
    return context;
}

// Listens to interstitials only, so rewarded ads do not clear the count. LostGamesCount carries
// over to the new rule set; a successful close or the services-initialised event sets it to zero.
void LostGamesRule::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    AdsService::OnInterstitialClosed().Remove(this, &LostGamesRule::OnInterstitialClosed);
    AdsService::OnInterstitialClosed().Add(this, &LostGamesRule::OnInterstitialClosed);
    const services::ServicesManagerEvents::Handler handler(this,
                                                           &LostGamesRule::OnServicesInitialized);
    services::ServicesManagerEvents::RemoveOnServicesInitialized(handler);
    services::ServicesManagerEvents::AddOnServicesInitialized(handler);
}

void LostGamesRule::OnInterstitialClosed(const std::string&, const AdResponse& response) {
    if (response.IsSuccessOrReward()) LostGamesCount = 0;
}

// With a limit of 3 the third loss passes. The count stays until a successful close, so a failed
// interstitial leaves the rule valid.
bool LostGamesRule::Valid() { return LostGamesCount >= Config().LostGamesCountBetweenAds(); }

ContextMap LostGamesRule::GetRuleContext() {
    ContextMap context;
    context["lost_count"] = LostGamesCount;
    return context;
}

void WonGamesRule::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    AdsService::OnInterstitialClosed().Remove(this, &WonGamesRule::OnInterstitialClosed);
    AdsService::OnInterstitialClosed().Add(this, &WonGamesRule::OnInterstitialClosed);
    const services::ServicesManagerEvents::Handler handler(this,
                                                           &WonGamesRule::OnServicesInitialized);
    services::ServicesManagerEvents::RemoveOnServicesInitialized(handler);
    services::ServicesManagerEvents::AddOnServicesInitialized(handler);
}

void WonGamesRule::OnInterstitialClosed(const std::string&, const AdResponse& response) {
    if (response.IsSuccessOrReward()) WonGamesCount = 0;
}

bool WonGamesRule::Valid() { return WonGamesCount >= Config().WonGamesCountBetweenAds(); }

ContextMap WonGamesRule::GetRuleContext() {
    ContextMap context;
    context["won_count"] = WonGamesCount;
    return context;
}

void TotalGameCountRule::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    // The controller fills its rule list before initialising anything, so the counters may be
    // listed after this rule. Either stays null when the settings lack it.
    _lost = ruleSet.FindRule<LostGamesRule>();
    _won = ruleSet.FindRule<WonGamesRule>();
}

// Reads both counters live and keeps no total: 2 lost and 1 won meet a limit of 3. An unlisted
// counter adds 0.
bool TotalGameCountRule::Valid() {
    const int32_t lost = _lost ? _lost->LostGamesCount : 0;
    const int32_t won = _won ? _won->WonGamesCount : 0;
    return lost + won >= Config().GamesCountBetweenAds();
}

ContextMap LastGameWonRule::GetRuleContext() {
    ContextMap context;
    context["last_game_won"] = IsLastGameWon;
    return context;
}

bool InterstitialAdLoadedRule::Valid() {
    AbstractAdsProvider* provider = CurrentProvider();
    return provider && provider->IsInterstitialReady();
}

bool RewardedAdLoadedRule::Valid() {
    AbstractAdsProvider* provider = CurrentProvider();
    return provider && provider->IsRewardedReady();
}

void MyCustomRule_1::Initialize(RuleSetController& ruleSet) {
    RuleBase::Initialize(ruleSet);
    _latestValidationCheckTime = ruleSet.Playtime();
}

// Asking changes the answer, because even a refused check moves the time stamp. From a start at
// 10.0 s, checks at 10.6 and 11.2 each see 0.6 and refuse; one at 12.5 sees 1.3 and passes. A
// repeat at the same play time refuses.
bool MyCustomRule_1::Valid() {
    const float now = ruleSetController ? ruleSetController->Playtime() : 0;
    const bool valid = now - _latestValidationCheckTime > _validationCheckTimeLimit;
    _latestValidationCheckTime = now;
    return valid;
}

// ---- Groups --------------------------------------------------------------------------------

void RuleGroupBase::Initialize(RuleSetController& ruleSet) {
    const std::vector<std::type_index> classes = GetRuleClasses();
    // Members keep the order of the controller's list, rules before groups, whatever order
    // GetRuleClasses uses; Valid asks them in that order.
    for (IValidator* validator : ruleSet.Validators()) {
        // Yields the concrete class, so a subclass of a wanted rule is not picked up, unlike in
        // FindRule, whose dynamic_cast accepts subtypes.
        const std::type_index exact(typeid(*validator));
        for (const std::type_index& wanted : classes) {
            if (exact == wanted) {
                _validators.push_back(validator);
                break;
            }
        }
    }
    for (IValidator* validator : _validators) {
        // Rules implement both interfaces, groups only IValidator. A nested group is therefore
        // left out here, and its rules give their context through its own list.
        if (auto* provider = dynamic_cast<IContextProvider*>(validator))
            _contextProviders.push_back(provider);
    }
}

bool RuleGroupBase::Valid() {
    // Tested before the mode, because the OR loop would answer false for an empty list. A group
    // whose classes the settings do not list blocks nothing.
    if (_validators.empty()) return true;
    if (!UseOrLogic) return RuleSetExtension::ValidForAll(_validators);
    // Members after the first valid one are not asked, which matters for MyCustomRule_1, whose
    // check changes its state.
    for (IValidator* validator : _validators) {
        if (validator->Valid()) return true;
    }
    return false;
}

std::vector<std::type_index> TimeIntervalsRuleGroup::GetRuleClasses() const {
    return {typeid(TimeBetweenTwoAdsRule), typeid(TimeSinceStartupRule)};
}

std::vector<std::type_index> WinLoseRuleGroup::GetRuleClasses() const {
    return {typeid(LastGameWonRule), typeid(LostGamesRule)};
}

bool WinLoseRuleGroup::Valid() {
    // With the switch off the members are not asked, and TotalGamesAndWinLoseRuleGroup then
    // depends on the total count alone.
    if (!Config().OnlyPrintAfterLoseWhenMaxLoseReached()) return true;
    return RuleGroupBase::Valid();
}

std::vector<std::type_index> TotalGamesAndWinLoseRuleGroup::GetRuleClasses() const {
    return {typeid(WinLoseRuleGroup), typeid(TotalGameCountRule)};
}

std::vector<std::type_index> GameConditionRuleGroup::GetRuleClasses() const {
    return {typeid(WonGamesRule), typeid(LostGamesRule), typeid(TotalGamesAndWinLoseRuleGroup)};
}

std::vector<std::type_index> TimeAndGameConditionRuleGroup::GetRuleClasses() const {
    return {typeid(GameConditionRuleGroup), typeid(TimeIntervalsRuleGroup)};
}

bool TimeAndGameConditionRuleGroup::Valid() {
    if (!Config().PrintWhenTimersAndGamesConditionsAreFulfilled()) return true;
    return RuleGroupBase::Valid();
}

std::vector<std::type_index> MyCustomORRuleGroup_1::GetRuleClasses() const {
    return {typeid(MyCustomRule_1), typeid(MyCustomRule_2)};
}

// MyCustomRule_3 always refuses, so in OR mode the nested group decides; if only the rule is
// listed, the group refuses.
std::vector<std::type_index> MyCustomORRuleGroup_2::GetRuleClasses() const {
    return {typeid(MyCustomRule_3), typeid(MyCustomORRuleGroup_1)};
}

// ---- Rule set ------------------------------------------------------------------------------

RuleSetController::RuleSetController(data::timer::GameTimerService* gameTimer,
                                     AbstractAdsProvider* provider)
    : _gameTimer(gameTimer), _adsProvider(provider) {
    const AdsConfig& config = Config();
    for (const engine::Ref<RuleBase>& rule : config.AdRules()) {
        if (rule) _adRules.push_back(rule);
    }
    for (const engine::Ref<RuleGroupBase>& group : config.AdRuleGroups()) {
        if (group) _ruleGroups.push_back(group);
    }
    // Must be complete before the Initialize calls below: a validator added later would be missing
    // from the groups that name it.
    for (const engine::Ref<RuleBase>& rule : _adRules) _validators.push_back(rule.Get());
    for (const engine::Ref<RuleGroupBase>& group : _ruleGroups) _validators.push_back(group.Get());
    for (const engine::Ref<RuleGroupBase>& group : _ruleGroups) {
        if (dynamic_cast<RewardedRuleGroup*>(group.Get())) {
            _rewardedRuleGroups.push_back(group.Get());
        } else if (dynamic_cast<InterstitialRuleGroup*>(group.Get())) {
            _interstitialRuleGroups.push_back(group.Get());
        } else if (dynamic_cast<BannerRuleGroup*>(group.Get())) {
            _bannerRuleGroups.push_back(group.Get());
        } else {
            // A group derived straight from RuleGroupBase ends here. The throw precedes every
            // Initialize call, so no rule holds a pointer to the unfinished controller.
            throw std::invalid_argument(fmt::format(
                "Type:{0} is not supported. Rule groups can only inherit from RewardedRuleGroup, "
                "InterstitialRuleGroup or BannerRuleGroup",
                group->GetType().Name()));
        }
    }
    // Some rules call Playtime during this constructor, which works because _gameTimer is set in
    // the initialiser list. They keep the plain pointer until another rule set's Initialize
    // replaces it.
    for (const engine::Ref<RuleBase>& rule : _adRules) rule->Initialize(*this);
    for (const engine::Ref<RuleGroupBase>& group : _ruleGroups) group->Initialize(*this);
}

float RuleSetController::Playtime() const {
    data::timer::GameTimerService* timer = _gameTimer.Get();
    return timer ? timer->GetPlaytimeSinceStartup() : 0;
}

// A rule shared by several groups is asked once for each: WinLoseRuleGroup and
// GameConditionRuleGroup can both supply lost_count, and the first value stays.
ContextMap RuleSetExtension::GetContext(const std::vector<IRuleGroup*>& groups) {
    ContextMap context;
    for (IRuleGroup* group : groups) {
        for (IContextProvider* provider : group->ContextProviders())
            MergeKeepingExisting(context, provider->GetRuleContext());
    }
    return context;
}

// ---- Registration --------------------------------------------------------------------------

REGISTER_TYPE(RuleBase, engine::Object) { type.FullName("Pellwick.Ads.RuleBase"); }
REGISTER_TYPE(InterstitialRule, RuleBase) { type.FullName("Pellwick.Ads.InterstitialRule"); }
REGISTER_TYPE(RewardedRule, RuleBase) { type.FullName("Pellwick.Ads.RewardedRule"); }
REGISTER_TYPE(BannerRule, RuleBase) { type.FullName("Pellwick.Ads.BannerRule"); }
REGISTER_TYPE(TimeSinceStartupRule, InterstitialRule) {
    type.FullName("Pellwick.Ads.TimeSinceStartupRule");
}
REGISTER_TYPE(TimeBetweenTwoAdsRule, InterstitialRule) {
    type.FullName("Pellwick.Ads.TimeBetweenTwoAdsRule");
}
REGISTER_TYPE(LostGamesRule, InterstitialRule) { type.FullName("Pellwick.Ads.LostGamesRule"); }
REGISTER_TYPE(WonGamesRule, InterstitialRule) { type.FullName("Pellwick.Ads.WonGamesRule"); }
REGISTER_TYPE(TotalGameCountRule, InterstitialRule) {
    type.FullName("Pellwick.Ads.TotalGameCountRule");
}
REGISTER_TYPE(LastGameWonRule, InterstitialRule) { type.FullName("Pellwick.Ads.LastGameWonRule"); }
REGISTER_TYPE(InterstitialAdLoadedRule, InterstitialRule) {
    type.FullName("Pellwick.Ads.InterstitialAdLoadedRule");
}
REGISTER_TYPE(RewardedAdLoadedRule, RewardedRule) {
    type.FullName("Pellwick.Ads.RewardedAdLoadedRule");
}
REGISTER_TYPE(MyCustomRule_1, RewardedRule) { type.FullName("Pellwick.Ads.MyCustomRule_1"); }
REGISTER_TYPE(MyCustomRule_2, RewardedRule) { type.FullName("Pellwick.Ads.MyCustomRule_2"); }
REGISTER_TYPE(MyCustomRule_3, RewardedRule) { type.FullName("Pellwick.Ads.MyCustomRule_3"); }

REGISTER_TYPE(RuleGroupBase, engine::Object) {
    type.FullName("Pellwick.Ads.RuleGroupBase");
    // The one member registered as a field here; counters, time stamps and the start-up latch are
    // not.
    type.Field("UseOrLogic", &RuleGroupBase::UseOrLogic);
}
REGISTER_TYPE(InterstitialRuleGroup, RuleGroupBase) {
    type.FullName("Pellwick.Ads.InterstitialRuleGroup");
}
REGISTER_TYPE(RewardedRuleGroup, RuleGroupBase) { type.FullName("Pellwick.Ads.RewardedRuleGroup"); }
REGISTER_TYPE(BannerRuleGroup, RuleGroupBase) { type.FullName("Pellwick.Ads.BannerRuleGroup"); }
REGISTER_TYPE(TimeIntervalsRuleGroup, InterstitialRuleGroup) {
    type.FullName("Pellwick.Ads.TimeIntervalsRuleGroup");
}
REGISTER_TYPE(WinLoseRuleGroup, InterstitialRuleGroup) {
    type.FullName("Pellwick.Ads.WinLoseRuleGroup");
}
REGISTER_TYPE(TotalGamesAndWinLoseRuleGroup, InterstitialRuleGroup) {
    type.FullName("Pellwick.Ads.TotalGamesAndWinLoseRuleGroup");
}
REGISTER_TYPE(GameConditionRuleGroup, InterstitialRuleGroup) {
    type.FullName("Pellwick.Ads.GameConditionRuleGroup");
}
REGISTER_TYPE(TimeAndGameConditionRuleGroup, InterstitialRuleGroup) {
    type.FullName("Pellwick.Ads.TimeAndGameConditionRuleGroup");
}
REGISTER_TYPE(MyCustomORRuleGroup_1, RewardedRuleGroup) {
    type.FullName("Pellwick.Ads.MyCustomORRuleGroup_1");
}
REGISTER_TYPE(MyCustomORRuleGroup_2, RewardedRuleGroup) {
    type.FullName("Pellwick.Ads.MyCustomORRuleGroup_2");
}

}  // namespace pellwick::ads
