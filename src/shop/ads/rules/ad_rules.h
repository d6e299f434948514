#pragma once

#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "shop/ads/service/ad_types.h"

namespace pellwick::data::timer {
class GameTimerService;
}

namespace pellwick::ads {

class AbstractAdsProvider;
class RuleSetController;

/// Something that can allow or refuse an ad.
class IValidator {
public:
    virtual ~IValidator() = default;
    virtual void Initialize(RuleSetController& ruleSet) = 0;
    virtual bool Valid() = 0;
};

/// Something that adds parameters to the analytics events of an ad.
class IContextProvider {
public:
    virtual ~IContextProvider() = default;
    virtual ContextMap GetRuleContext() = 0;
};

class IRule : public IValidator, public IContextProvider {};

/// A combination of rules and groups, matched by exact type among those the settings list.
class IRuleGroup : public IValidator {
public:
    virtual std::vector<IValidator*>& Validators() = 0;
    virtual std::vector<IContextProvider*>& ContextProviders() = 0;
    virtual std::vector<std::type_index> GetRuleClasses() const = 0;
};

/// The base of every rule. Rules are objects of the ads settings asset: they live for the
/// process and are initialised again by each new rule set.
class RuleBase : public engine::Object, public IRule {
public:
    void Initialize(RuleSetController& ruleSet) override { ruleSetController = &ruleSet; }
    ContextMap GetRuleContext() override { return {}; }

protected:
    RuleSetController* ruleSetController = nullptr;

private:
    REFLECT(RuleBase);
};

class InterstitialRule : public RuleBase {
    REFLECT(InterstitialRule);
};
class RewardedRule : public RuleBase {
    REFLECT(RewardedRule);
};
class BannerRule : public RuleBase {
    REFLECT(BannerRule);
};

/// Play time since start-up has reached `timeBeforeFirstAd` once.
class TimeSinceStartupRule : public InterstitialRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;
    ContextMap GetRuleContext() override;
    float GameStartTime = 0;

private:
    REFLECT(TimeSinceStartupRule);
    float Elapsed() const;
    bool _isTimeSinceStartupElapsed = false;  // a latch: never cleared
};

/// At least `timeBetweenAds` seconds of play since the last full-screen ad.
class TimeBetweenTwoAdsRule : public InterstitialRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;
    ContextMap GetRuleContext() override;
    float LastTimeAdsSeen = -1;

private:
    REFLECT(TimeBetweenTwoAdsRule);
    void OnAdClosed(const std::string& location, const AdResponse& response);
};

/// Races lost since the last interstitial.
class LostGamesRule : public InterstitialRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;
    ContextMap GetRuleContext() override;
    void IncreaseLostGamesCount() { ++LostGamesCount; }
    int32_t LostGamesCount = 0;

private:
    REFLECT(LostGamesRule);
    void OnInterstitialClosed(const std::string& location, const AdResponse& response);
    void OnServicesInitialized() { LostGamesCount = 0; }
};

/// Races won since the last interstitial.
class WonGamesRule : public InterstitialRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;
    ContextMap GetRuleContext() override;
    void IncreaseWonGamesCount() { ++WonGamesCount; }
    int32_t WonGamesCount = 0;

private:
    REFLECT(WonGamesRule);
    void OnInterstitialClosed(const std::string& location, const AdResponse& response);
    void OnServicesInitialized() { WonGamesCount = 0; }
};

/// Won and lost races together reach `gamesCountBetweenAds`.
class TotalGameCountRule : public InterstitialRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;

private:
    REFLECT(TotalGameCountRule);
    engine::Ref<LostGamesRule> _lost;
    engine::Ref<WonGamesRule> _won;
};

/// The last race was won; nothing in the game sets it.
class LastGameWonRule : public InterstitialRule {
public:
    bool Valid() override { return IsLastGameWon; }
    ContextMap GetRuleContext() override;
    void SetLastGameWon(bool won) { IsLastGameWon = won; }
    bool IsLastGameWon = false;

private:
    REFLECT(LastGameWonRule);
};

/// An interstitial is loaded: asks the provider the ads service uses now, false while there
/// is none.
class InterstitialAdLoadedRule : public InterstitialRule {
public:
    bool Valid() override;

private:
    REFLECT(InterstitialAdLoadedRule);
};

/// A rewarded video is loaded, as above.
class RewardedAdLoadedRule : public RewardedRule {
public:
    bool Valid() override;

private:
    REFLECT(RewardedAdLoadedRule);
};

/// Example rules of the package: more than a second of play since the previous check,
/// always, and never.
class MyCustomRule_1 : public RewardedRule {
public:
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;

private:
    REFLECT(MyCustomRule_1);
    float _latestValidationCheckTime = 0;
    float _validationCheckTimeLimit = 1;
};
class MyCustomRule_2 : public RewardedRule {
public:
    bool Valid() override { return true; }

private:
    REFLECT(MyCustomRule_2);
};
class MyCustomRule_3 : public RewardedRule {
public:
    bool Valid() override { return false; }

private:
    REFLECT(MyCustomRule_3);
};

/// The base of every rule group: all members valid (AND) or one of them (OR); a group without
/// members is valid.
class RuleGroupBase : public engine::Object, public IRuleGroup {
public:
    std::vector<IValidator*>& Validators() override { return _validators; }
    std::vector<IContextProvider*>& ContextProviders() override { return _contextProviders; }
    std::vector<std::type_index> GetRuleClasses() const override { return {}; }
    void Initialize(RuleSetController& ruleSet) override;
    bool Valid() override;

    bool UseOrLogic = false;

private:
    REFLECT(RuleGroupBase);
    std::vector<IValidator*> _validators;
    std::vector<IContextProvider*> _contextProviders;
};

class InterstitialRuleGroup : public RuleGroupBase {
    REFLECT(InterstitialRuleGroup);
};
class RewardedRuleGroup : public RuleGroupBase {
    REFLECT(RewardedRuleGroup);
};
class BannerRuleGroup : public RuleGroupBase {
    REFLECT(BannerRuleGroup);
};

class TimeIntervalsRuleGroup : public InterstitialRuleGroup {
public:
    TimeIntervalsRuleGroup() { UseOrLogic = false; }
    std::vector<std::type_index> GetRuleClasses() const override;

private:
    REFLECT(TimeIntervalsRuleGroup);
};

/// Valid while the win-lose switch is off; otherwise after a won race or enough lost ones.
class WinLoseRuleGroup : public InterstitialRuleGroup {
public:
    WinLoseRuleGroup() { UseOrLogic = true; }
    std::vector<std::type_index> GetRuleClasses() const override;
    bool Valid() override;

private:
    REFLECT(WinLoseRuleGroup);
};

class TotalGamesAndWinLoseRuleGroup : public InterstitialRuleGroup {
public:
    TotalGamesAndWinLoseRuleGroup() { UseOrLogic = false; }
    std::vector<std::type_index> GetRuleClasses() const override;

private:
    REFLECT(TotalGamesAndWinLoseRuleGroup);
};

class GameConditionRuleGroup : public InterstitialRuleGroup {
public:
    GameConditionRuleGroup() { UseOrLogic = true; }
    std::vector<std::type_index> GetRuleClasses() const override;

private:
    REFLECT(GameConditionRuleGroup);
};

/// Valid while its switch is off; otherwise when both the game and the time conditions hold.
class TimeAndGameConditionRuleGroup : public InterstitialRuleGroup {
public:
    TimeAndGameConditionRuleGroup() { UseOrLogic = false; }
    std::vector<std::type_index> GetRuleClasses() const override;
    bool Valid() override;

private:
    REFLECT(TimeAndGameConditionRuleGroup);
};

class MyCustomORRuleGroup_1 : public RewardedRuleGroup {
public:
    MyCustomORRuleGroup_1() { UseOrLogic = true; }
    std::vector<std::type_index> GetRuleClasses() const override;

private:
    REFLECT(MyCustomORRuleGroup_1);
};

class MyCustomORRuleGroup_2 : public RewardedRuleGroup {
public:
    MyCustomORRuleGroup_2() { UseOrLogic = true; }
    std::vector<std::type_index> GetRuleClasses() const override;

private:
    REFLECT(MyCustomORRuleGroup_2);
};

/// The rules and groups of the settings, sorted by ad kind and initialised; built by the ads
/// service at each start. Main thread only.
class RuleSetController : public engine::Object {
public:
    /// Throws std::invalid_argument for a group that is of none of the three kinds.
    RuleSetController(data::timer::GameTimerService* gameTimer, AbstractAdsProvider* provider);

    /// The first listed rule that is a `T` (subtypes included), or null.
    template <class T>
    T* FindRule() const {
        for (const engine::Ref<RuleBase>& rule : _adRules) {
            if (auto* found = dynamic_cast<T*>(rule.Get())) return found;
        }
        return nullptr;
    }

    data::timer::GameTimerService* GameTimerService() const { return _gameTimer.Get(); }
    AbstractAdsProvider* AdsProvider() const { return _adsProvider; }
    const std::vector<IRuleGroup*>& RewardedRuleGroups() const { return _rewardedRuleGroups; }
    const std::vector<IRuleGroup*>& InterstitialRuleGroups() const {
        return _interstitialRuleGroups;
    }
    const std::vector<IRuleGroup*>& BannerRuleGroups() const { return _bannerRuleGroups; }
    const std::vector<IValidator*>& Validators() const { return _validators; }

    /// Play time since start-up, 0 without the clock.
    float Playtime() const;

private:
    std::vector<engine::Ref<RuleBase>> _adRules;
    std::vector<engine::Ref<RuleGroupBase>> _ruleGroups;
    engine::Ref<data::timer::GameTimerService> _gameTimer;
    AbstractAdsProvider* _adsProvider;
    std::vector<IRuleGroup*> _rewardedRuleGroups;
    std::vector<IRuleGroup*> _interstitialRuleGroups;
    std::vector<IRuleGroup*> _bannerRuleGroups;
    std::vector<IValidator*> _validators;
};

/// Tests over lists of rules and groups.
struct RuleSetExtension {
    /// True when every entry is valid, asked in order up to the first that is not.
    template <class V>
    static bool ValidForAll(const std::vector<V*>& validators) {
        for (V* validator : validators) {
            if (!validator->Valid()) return false;
        }
        return true;
    }
    /// The contexts of every provider of every group, in order; the first value of a key wins.
    static ContextMap GetContext(const std::vector<IRuleGroup*>& groups);
};

}  // namespace pellwick::ads
