/*
 * Tests the advertising code from its plain values up to its controllers, without a real network.
 * Fakes stand in at two levels: a scripted SDK whose notices a test raises by hand, for the
 * mechanisms, and providers that answer at once or hold their answer back, for the controllers.
 * The rule tests work on process-wide settings and rule objects, so their fixture saves, resets
 * and restores them around each test. Time passes through RunSeconds and RunFrames, and many
 * expectations depend on how those waits add up against delays in the code.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/timer/game_timer_service.h"
#include "engine/async/scheduler.h"
#include "engine/base/device.h"
#include "engine/object/object.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/widgets/button.h"
#include "shop/ads/analytics/ads_analytics_controller.h"
#include "shop/ads/controllers/ad_controllers.h"
#include "shop/ads/controllers/ads_provider.h"
#include "shop/ads/mediation/ad_mechanisms.h"
#include "shop/ads/mediation/mediation_sdk.h"
#include "shop/ads/rules/ad_rules.h"
#include "shop/ads/screens/ad_screens.h"
#include "shop/ads/service/ads_config.h"
#include "shop/ads/service/ads_service.h"
#include "support/engine_test.h"

namespace pellwick::ads {

namespace {

using engine::testing::EngineTest;

// Three ways to be low tier: very little memory on any system, an Android level below 24, or
// memory below 2000 together with a level below 30. The level is read after the '-', and one that
// cannot be read counts as 30, which passes both level tests. So 1600 without a level keeps its
// ads, while 1999 at level 29 loses them and 2000 at level 29 does not.
TEST(AdsLowTierDevice, FollowsMemoryAndTheSystemsApiLevel) {
    struct Case {
        float memory;
        const char* system;
        bool lowTier;
    };
    const Case cases[] = {
        {1499, "Linux-6.1", true},               // too little memory anywhere
        {8000, "Linux-6.1 #1 SMP", false},       // not a mobile system
        {3000, "Android OS 14 / API-23", true},  // below 24
        {1999, "Android OS 10 / API-29", true},  // little memory and below 30
        {2000, "Android OS 10 / API-29", false},
        {3000, "Android OS 7 / API-24 (N2G48)", false},  // "24 (N2G48)" is no whole number
        {1600, "Android OS without level", false},       // no '-': level 30
        {1600, "Android-30", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdsService::CheckIfAdsShouldBeDisabled(c.memory, c.system), c.lowTier)
            << c.memory << " " << c.system;
}

TEST(AdResponseDictionary, NamesEveryFieldAndKeepsItsOwnKeysOverCustomOnes) {
    AdResponse response(AD_STATUS::SUCCESS);
    response.networkName = "Desktop";
    response.revenue = 0.5;
    // A custom field that collides with a built-in key. The values are given in exact types
    // because the map holds variants, and std::get throws when asked for another type than the one
    // stored.
    response.customFields["network_name"] = std::string("spoofed");
    response.customFields["extra"] = int32_t(3);
    const ContextMap plain = response.ToDictionary(false);
    // Revenue is set on the response but appears only when the caller asks for it with `true`.
    EXPECT_EQ(plain.find("usd_revenue"), plain.end());
    EXPECT_EQ(std::get<std::string>(plain.at("network_name")), "Desktop");
    EXPECT_EQ(std::get<int32_t>(plain.at("extra")), 3);
    // "extra" would sort before "status", so this holds only while the map keeps its own order and
    // is not sorted by key.
    EXPECT_EQ(plain.begin()->first, "status");
    const ContextMap paid = response.ToDictionary(true);
    EXPECT_EQ(std::get<double>(paid.at("usd_revenue")), 0.5);
    EXPECT_TRUE(AdResponse::SuccessReward().IsSuccessOrReward());
    EXPECT_FALSE(AdResponse::FailureRetryable().IsSuccessOrReward());
}

// The parts are joined with spaces and written in lower case, while underscores inside an enum
// name stay. The action is not set in this test: the "display" in both names is the default of a
// new AdData.
TEST(AdAnalyticsNames, JoinStepActionAndKind) {
    AdData data;
    const std::pair<STATUS, const char*> cases[] = {
        {STATUS::SUCCESS, "success display interstitial"},
        {STATUS::REWARDED_BUTTON_IMPRESSION, "rewarded_button_impression display interstitial"},
    };
    data.adType = AD_TYPE::INTERSTITIAL;
    for (const auto& [status, name] : cases) {
        data.status = status;
        EXPECT_EQ(AdsAnalyticsController::GetFullEventName(data), name);
    }
    EXPECT_EQ(AdsAnalyticsController::Stringify(STATUS::START, ACTION::LOAD), "start load");
}

TEST(AdDataFunnel, AnEmptyFunnelIdIsDrawnAndAGivenOneKept) {
    const AdData drawn("shop", AD_TYPE::REWARDED, ACTION::DISPLAY, "", nullptr, false);
    // A drawn id is a prefix, an underscore and 32 characters. For a one-letter prefix the length
    // is 34 and the underscore is at 1, so 34 - 1 - 1 = 32. The search takes the first underscore,
    // so the prefix may not contain one.
    const size_t underscore = drawn.funnelId.find('_');
    ASSERT_NE(underscore, std::string::npos);
    EXPECT_EQ(drawn.funnelId.size() - underscore - 1, 32u);
    const AdData given("shop", AD_TYPE::REWARDED, ACTION::DISPLAY, "abc", nullptr, false);
    EXPECT_EQ(given.funnelId, "abc");
    EXPECT_EQ(given.value, 1);
}

// ---- Rules, on the shipped settings ---------------------------------------------------------

class AdRulesTest : public EngineTest {
protected:
    // The timer has to run before the rule set is built, because the rules get their play time
    // from it. It is marked to outlive scenes so that a scene change during a test cannot destroy
    // it under them.
    void SetUp() override {
        EngineTest::SetUp();
        timer = &engine::New<data::timer::GameTimerService>();
        timer->SetOutlivesScenes();
        timer->AsyncInit();
        const AdsConfig& config = AdsConfig::OrBlank();
        // Filled by position, so the order must match the fields of `Saved`. Five of them are
        // int32_t in a row, and two swapped ones would compile and then restore the wrong
        // settings.
        saved = {config.timeBeforeFirstAd,
                 config.timeBetweenAds,
                 config.gamesCountBetweenAds,
                 config.wonGamesCountBetweenAds,
                 config.lostGamesCountBetweenAds,
                 config.onlyPrintAfterLoseWhenMaxLoseReached,
                 config.adRuleGroups};
        ruleSet = engine::MakeOwned<RuleSetController>(timer, nullptr);
        // The rules are objects of the settings and keep their counts from test to test, as
        // they do from one start of the ads service to the next.
        ruleSet->FindRule<WonGamesRule>()->WonGamesCount = 0;
        // Cleared together with the won count above. A race left over from an earlier test would
        // let an interstitial through one race too soon.
        ruleSet->FindRule<LostGamesRule>()->LostGamesCount = 0;
    }
    // The rule set goes before the timer it was given, and the settings are put back while the
    // engine is still up.
    void TearDown() override {
        ruleSet.Reset();
        RestoreConfig();
        engine::Object::DestroyImmediate(timer);
        EngineTest::TearDown();
    }
    // Writes back each value that SetUp saved, so a test may change any of these settings freely;
    // one it changes outside this list would leak into later tests. It can be called more than
    // once, and one test calls it early.
    void RestoreConfig() {
        AdsConfig& config = AdsConfig::OrBlank();
        config.timeBeforeFirstAd = saved.timeBeforeFirstAd;
        config.timeBetweenAds = saved.timeBetweenAds;
        config.gamesCountBetweenAds = saved.gamesCountBetweenAds;
        config.wonGamesCountBetweenAds = saved.wonGamesCountBetweenAds;
        config.lostGamesCountBetweenAds = saved.lostGamesCountBetweenAds;
        config.onlyPrintAfterLoseWhenMaxLoseReached = saved.onlyPrintAfterLoseWhenMaxLoseReached;
        config.adRuleGroups = saved.adRuleGroups;
    }
    // Asks the rule groups directly, without a controller or provider, so a refusal here comes
    // from the rules alone. Every group has to agree.
    bool InterstitialAllowed() const {
        return RuleSetExtension::ValidForAll(ruleSet->InterstitialRuleGroups());
    }
    // Reports a finished race the way the rules count it. Wins and losses go to separate rules,
    // each with its own counter.
    void Race(bool won) {
        if (won) {
            ruleSet->FindRule<WonGamesRule>()->IncreaseWonGamesCount();
        } else {
            ruleSet->FindRule<LostGamesRule>()->IncreaseLostGamesCount();
        }
    }

    // Copies of the shared settings. The group list is copied as references, so restoring it
    // brings back the list of groups but not changes made inside a group.
    struct Saved {
        int32_t timeBeforeFirstAd, timeBetweenAds, gamesCountBetweenAds, wonGamesCountBetweenAds,
            lostGamesCountBetweenAds;
        bool onlyPrintAfterLoseWhenMaxLoseReached;
        std::vector<engine::Ref<RuleGroupBase>> adRuleGroups;
    };
    data::timer::GameTimerService* timer = nullptr;
    Saved saved;
    engine::Owned<RuleSetController> ruleSet;
};

TEST_F(AdRulesTest, AnInterstitialWaitsForPlayTimeAndTwoRacesThenForTheNextInterval) {
    // Guards the rest of the test: with no groups at all, "valid for all" would be true without a
    // single rule being asked.
    EXPECT_FALSE(ruleSet->InterstitialRuleGroups().empty());
    Race(true);
    // 31 s is past the shipped wait before a first ad, so from here on only the number of races
    // can hold the ad back.
    RunSeconds(31);
    EXPECT_FALSE(InterstitialAllowed()) << "one race is not enough";
    // The second race is a loss, which shows that the two counters are added together: 1 won and 1
    // lost make the 2 that are needed.
    Race(false);
    EXPECT_TRUE(InterstitialAllowed());
    const ContextMap context = RuleSetExtension::GetContext(ruleSet->InterstitialRuleGroups());
    EXPECT_EQ(std::get<int32_t>(context.at("won_count")), 1);
    EXPECT_EQ(std::get<int32_t>(context.at("lost_count")), 1);

    // A successful interstitial does two things: it sets the race counts back to 0 and starts the
    // interval between ads.
    AdsService::TriggerOnInterstitialClosed("endgame", AdResponse::Success());
    EXPECT_EQ(ruleSet->FindRule<WonGamesRule>()->WonGamesCount, 0);
    // Two new races satisfy the count again, so the refusal that follows is due to the interval
    // alone. The 61 s then take it past the minute.
    Race(true);
    Race(true);
    EXPECT_FALSE(InterstitialAllowed()) << "a minute must pass since the last ad";
    RunSeconds(61);
    EXPECT_TRUE(InterstitialAllowed());
}

TEST_F(AdRulesTest, OnlySuccessfulAdsRestartTheIntervalAndARewardedOneKeepsTheRaceCounts) {
    Race(true);
    Race(true);
    RunSeconds(31);
    ASSERT_TRUE(InterstitialAllowed());
    // A failed ad showed the player nothing, so the interval is not restarted and an interstitial
    // stays allowed.
    AdsService::TriggerOnRewardedClosed("shop", AdResponse::FailureRetryable());
    EXPECT_TRUE(InterstitialAllowed());
    // Closed without the reward still counts as an ad seen.
    AdsService::TriggerOnRewardedClosed("shop", AdResponse::Success());
    EXPECT_FALSE(InterstitialAllowed());
    // Unlike a closed interstitial, a rewarded ad leaves the counts alone. After the interval
    // these two races still count towards the next interstitial.
    EXPECT_EQ(ruleSet->FindRule<WonGamesRule>()->WonGamesCount, 2);
}

// The numbers single out one rule: 99 wins cannot be reached here, 0 total games asks for nothing,
// and 3 losses remain as the deciding condition. Two losses are refused and the third is accepted.
// The rule set was built before these changes, so the rules must read the settings at the moment
// they are asked.
TEST_F(AdRulesTest, TheWinLoseSwitchWaitsForEnoughLostRaces) {
    AdsConfig& config = AdsConfig::OrBlank();
    config.onlyPrintAfterLoseWhenMaxLoseReached = true;
    config.lostGamesCountBetweenAds = 3;
    config.wonGamesCountBetweenAds = 99;
    config.gamesCountBetweenAds = 0;
    RunSeconds(31);
    Race(false);
    Race(false);
    EXPECT_FALSE(InterstitialAllowed());
    Race(false);
    EXPECT_TRUE(InterstitialAllowed());
}

// Derives straight from the base, so it matches none of the group kinds the rule set can sort.
class ForeignGroup : public RuleGroupBase {};

TEST_F(AdRulesTest, AGroupOfNoKnownKindStopsTheRuleSet) {
    ForeignGroup& foreign = engine::New<ForeignGroup>();
    // Goes into the shared settings, which the constructor on the next line reads. The rule set of
    // the fixture was built earlier and is not affected.
    AdsConfig::OrBlank().adRuleGroups.push_back(&foreign);
    EXPECT_THROW(RuleSetController(timer, nullptr), std::invalid_argument);
    // Restored before the group is destroyed, so the settings do not keep a reference to a dead
    // object. TearDown restores them a second time, which changes nothing.
    RestoreConfig();
    engine::Object::DestroyImmediate(&foreign);
}

// ---- Ads service without its pieces ---------------------------------------------------------

class NoProvider : public AbstractAdsProvider {
public:
    // Despite its name, this provider is always ready and answers every request with success. A
    // failure seen in a test that uses it therefore comes from the code above the provider. The
    // fakes further down derive from it and replace just the one display they need to control.
    bool IsReady() override { return true; }
    bool IsInterstitialReady() override { return true; }
    bool IsRewardedReady() override { return true; }
    bool IsBannerReady() override { return true; }
    bool IsInterstitialIdSetup() override { return true; }
    bool IsRewardedIdSetup() override { return true; }
    bool IsBannerIdSetup() override { return true; }
    engine::Task<AdResponse> LoadInterstitial() override { return Answer(); }
    engine::Task<AdResponse> LoadRewarded() override { return Answer(); }
    engine::Task<AdResponse> LoadBanner() override { return Answer(); }
    engine::Task<AdResponse> DisplayInterstitial() override { return Answer(); }
    engine::Task<AdResponse> DisplayRewarded() override { return Answer(); }
    engine::Task<AdResponse> DisplayBanner() override { return Answer(); }
    engine::Task<AdResponse> HideBanner() override { return Answer(); }
    // One and the same mechanism for each ad type, since no test here depends on the difference.
    AbstractAdMechanism& GetAdMechanism(AD_TYPE) override { return *mechanism; }
    // The task is already finished when it is returned, so callers go on without waiting for a
    // frame.
    static engine::Task<AdResponse> Answer() {
        return engine::Task<AdResponse>::FromResult(AdResponse::Success());
    }
    engine::Owned<AbstractAdMechanism> mechanism{engine::New<AbstractAdMechanism>()};
};

class AdsServiceTest : public EngineTest {};

// A service that was given no rule set. Handing it a provider counts as handled, as the task
// succeeds, but the provider is not taken over. The provider itself would have said yes to
// everything, so the refusals come from the service.
TEST_F(AdsServiceTest, WithoutARuleSetAProviderBuildsNothingAndEveryRequestFails) {
    engine::Owned<AdsService> ads(engine::New<AdsService>());
    EXPECT_FALSE(ads->HasBanner());
    EXPECT_FALSE(ads->HasInterstitials());
    EXPECT_FALSE(ads->HasRewarded());
    NoProvider provider;
    const engine::Task<void> defined = ads->DefineAdProvider(&provider);
    EXPECT_TRUE(defined.IsSucceeded());
    EXPECT_EQ(ads->Provider(), nullptr);
    EXPECT_FALSE(ads->HasRewarded());
    EXPECT_FALSE(ads->IsAdReady(AD_TYPE::REWARDED));
    // The answer is there as soon as the call returns, with no frame run in between. It is the
    // definite kind of failure, so a caller can tell it from one worth retrying.
    const engine::Task<AD_STATUS> shown = ads->ShowRewarded(AdData(), [] {});
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(shown.Result(), AD_STATUS::FAILURE_DEFINITE);
    // Two different errors: a kind that exists but has no mechanism in the service, and a value
    // that is no kind of ad. std::out_of_range derives from std::logic_error, so the second check
    // is the narrower one.
    EXPECT_THROW(ads->GetMechanism(AD_TYPE::CROSS_PROMOTION), std::logic_error);
    EXPECT_THROW(ads->GetMechanism(AD_TYPE::NONE), std::out_of_range);
}

// ---- Mediation mechanisms, over a scripted network --------------------------------------------

/// A network whose notices the test raises.
class ScriptedSdk : public MediationSdk {
public:
    // Loads are just counted, and shows do nothing. An outcome arrives only when a test invokes
    // one of the notices, such as Interstitial().loaded, so a test decides both the order and the
    // moment.
    bool IsInitialized() const override { return true; }
    void SetVerboseLogging(bool) override {}
    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override {}
    void ShowMediationDebugger() override {}
    void SetDoNotSell(bool) override {}
    ConsentDialogState GetConsentDialogState() const override {
        return ConsentDialogState::APPLIES;
    }
    void SetHasUserConsent(bool) override {}
    void SetUserId(const std::string&) override {}
    // Readiness is a flag apart from the notices. A test has to set it itself when it announces a
    // loaded ad, and can clear it again to let that ad expire without any notice.
    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void LoadInterstitial(const std::string&) override { ++interstitialLoads; }
    void ShowInterstitial(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
    void LoadRewardedAd(const std::string&) override { ++rewardedLoads; }
    void ShowRewardedAd(const std::string&) override {}
    void CreateBanner(const std::string&, BannerPosition) override {}
    void SetBannerBackgroundColor(const std::string&, float, float, float, float) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}

    bool interstitialReady = false;
    bool rewardedReady = false;
    int interstitialLoads = 0;
    int rewardedLoads = 0;
};

class MechanismTest : public EngineTest {
protected:
    // The scripted network is put in place before a test builds a mechanism, because the
    // mechanisms reach it through the static MediationSdk and are not handed it.
    void SetUp() override {
        EngineTest::SetUp();
        sdk = &engine::New<ScriptedSdk>();
        sdk->SetOutlivesScenes();
        MediationSdk::Use(sdk);
    }
    // The static pointer is cleared before the object behind it is destroyed. The mechanisms are
    // locals of the tests and are already gone by then.
    void TearDown() override {
        MediationSdk::Use(nullptr);
        engine::Object::DestroyImmediate(sdk);
        EngineTest::TearDown();
    }
    // Fills in the ad unit id and leaves the rest at its defaults. The mechanisms compare this id
    // to tell their own notices from those of others.
    MediationAdInfo Info(const std::string& id) {
        MediationAdInfo info;
        info.adUnitIdentifier = id;
        return info;
    }
    ScriptedSdk* sdk = nullptr;
};

// Two loads in a row cause one request, and the single notice completes both. A finished success
// may answer later loads only while the network still reports the ad as ready.
TEST_F(MechanismTest, ALoadAfterTheLoadedAdWentAsksTheNetworkAgain) {
    InterstitialMechanism mechanism(nullptr, "inter");
    engine::Task<AdResponse> first = mechanism.Load();
    engine::Task<AdResponse> second = mechanism.Load();
    EXPECT_EQ(sdk->interstitialLoads, 1) << "a pending load is shared";
    // Set before the notice is raised, as with a real load: the ad is there when the mechanism
    // hears about it.
    sdk->interstitialReady = true;
    sdk->Interstitial().loaded.Invoke("inter", Info("inter"));
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result().status, AD_STATUS::SUCCESS);
    // The ad expired at the network: the old success must not answer.
    sdk->interstitialReady = false;
    // The flag is off again, so the remembered success no longer counts. The request count rises
    // to 2, and the new task stays open because no notice has come for it.
    engine::Task<AdResponse> third = mechanism.Load();
    EXPECT_EQ(sdk->interstitialLoads, 2);
    EXPECT_FALSE(third.IsCompleted());
    // The mechanism is a temporary that is gone at the end of the statement; the task it returned
    // still holds its finished answer.
    const engine::Task<AdResponse> unset = InterstitialMechanism(nullptr, "").Load();
    EXPECT_EQ(unset.Result().status, AD_STATUS::FAILURE_DEFINITE);
    EXPECT_EQ(unset.Result().errorMessage, "Ad Id is null");
}

TEST_F(MechanismTest, ARewardedAdPaysWhenTheRewardComesOrAfterLongEnough) {
    // One viewing as a timeline in seconds. At most one of the two reward times is set in a case,
    // and a negative value means that the notice does not come at that point.
    struct Case {
        double watched;           // seconds before the ad is closed
        double rewardAfterClose;  // seconds after closing; negative: never
        double rewardBefore;      // seconds before closing the reward comes; negative: never
        AD_STATUS answer;
    };
    // 30 s pay without any notice and 10 s do not, so the limit for "long enough" lies between
    // them. The two remaining cases use short viewings so that only the notice can earn the
    // reward, once after closing and once before.
    const Case cases[] = {
        {30, -1, -1, AD_STATUS::SUCCESS_REWARD},  // long enough without a notice
        {10, 1, -1, AD_STATUS::SUCCESS_REWARD},   // the notice a second after closing
        {10, -1, -1, AD_STATUS::SUCCESS},         // no notice within the delay
        {12, -1, 2, AD_STATUS::SUCCESS_REWARD},   // the notice before closing
    };
    // The network reads "shown since" as unset at the very first instant.
    RunSeconds(1);
    for (const Case& c : cases) {
        sdk->rewardedReady = true;
        // A new mechanism for each case, so nothing carries over from the last viewing. The 3 is
        // the time it waits after closing for a late reward; the 4 s run at the end of each pass
        // are longer, so that the wait is over in every case.
        RewardedMechanism mechanism(nullptr, "rewarded", 3);
        engine::Task<AdResponse> display = mechanism.Display();
        if (c.rewardBefore >= 0) {
            // For the last case this gives 12 - 2 = 10 s, then the reward, then 2 s more until the
            // ad is closed.
            RunSeconds(c.watched - c.rewardBefore);
            sdk->Rewarded().rewardReceived.Invoke("rewarded", MediationReward{"coins", 1},
                                                  Info("rewarded"));
            RunSeconds(c.rewardBefore);
        } else {
            RunSeconds(c.watched);
        }
        // Closing alone does not settle the answer for a short viewing: the mechanism still waits
        // for a reward, and only without one does it report a plain success.
        sdk->Rewarded().hidden.Invoke("rewarded", Info("rewarded"));
        if (c.rewardAfterClose >= 0) {
            RunSeconds(c.rewardAfterClose);
            sdk->Rewarded().rewardReceived.Invoke("rewarded", MediationReward{"coins", 1},
                                                  Info("rewarded"));
        }
        RunSeconds(4);
        ASSERT_TRUE(display.IsCompleted()) << c.watched;
        EXPECT_EQ(display.Result().status, c.answer) << c.watched;
    }
}

// The three calls each wait for a different notice: Load for loaded, Display for expanded and Hide
// for collapsed. Each is accepted only with the banner's own id.
TEST_F(MechanismTest, ABannerIsShownOnItsExpandedNoticeAndHiddenOnItsCollapsedOne) {
    BannerMechanism banner(nullptr, "banner", BannerPosition::BOTTOM);
    const engine::Task<AdResponse> loaded = banner.Load();
    sdk->Banner().loaded.Invoke("banner", Info("banner"));
    ASSERT_TRUE(loaded.IsCompleted());
    EXPECT_EQ(loaded.Result().status, AD_STATUS::SUCCESS);

    const engine::Task<AdResponse> shown = banner.Display();
    // Lets frames pass before the unrelated notices are raised, so Display is already waiting and
    // would react to a wrong one.
    RunFrames(2);
    // A full-screen ad's notices, and another banner's, say nothing of this banner.
    sdk->Banner().displayed.Invoke("banner", Info("banner"));
    sdk->Banner().expanded.Invoke("other", Info("other"));
    EXPECT_FALSE(shown.IsCompleted());
    sdk->Banner().expanded.Invoke("banner", Info("banner"));
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(shown.Result().status, AD_STATUS::SUCCESS);

    const engine::Task<AdResponse> hidden = banner.Hide();
    // A second Hide before the notice must not answer on its own; reporting success here would
    // claim that the banner is gone while it is still up.
    EXPECT_FALSE(banner.Hide().IsCompleted()) << "a second hide waits for the same notice";
    sdk->Banner().hidden.Invoke("banner", Info("banner"));
    sdk->Banner().collapsed.Invoke("other", Info("other"));
    // Time for a wrong answer to show up: neither the general hidden notice nor another banner's
    // collapse may complete the task.
    RunFrames(2);
    EXPECT_FALSE(hidden.IsCompleted());
    sdk->Banner().collapsed.Invoke("banner", Info("banner"));
    ASSERT_TRUE(hidden.IsCompleted());
    EXPECT_EQ(hidden.Result().status, AD_STATUS::SUCCESS);
}

TEST_F(MechanismTest, NetworkErrorsGetTheirOwnMessages) {
    // The first three codes have texts of their own, which replace the message sent by the
    // network. 7 is not among them, so the network's "own" is passed on.
    const std::pair<int32_t, const char*> cases[] = {
        {204, "No fill"}, {-1009, "No network"}, {-23, "An ad is already being shown"}, {7, "own"}};
    for (const auto& [code, message] : cases) {
        MediationErrorInfo error;
        error.code = code;
        error.message = "own";
        const AdResponse response = AdMechanism::ConvertFromErrorInfo(error);
        EXPECT_EQ(response.errorMessage, message) << code;
        // The code changes only the text. All four count as worth retrying, even the one for an ad
        // that is already on screen.
        EXPECT_EQ(response.status, AD_STATUS::FAILURE_RETRYABLE);
        // The error was given just a code and a message, yet the waterfall key is there, so
        // whoever reads the fields need not test for it.
        EXPECT_TRUE(response.customFields.contains("waterfall_info_name"));
    }
}

// ---- Controllers ----------------------------------------------------------------------------

/// A provider whose displays end when the test says so.
class HeldProvider : public NoProvider {
public:
    // Counts real displays and leaves each one open until the test finishes `shown`. Comparing the
    // count with the number of requests reveals which of them were shared.
    engine::Task<AdResponse> DisplayInterstitial() override {
        ++displays;
        return shown.Task();
    }
    // A completion source can be finished once. A test that wants a further display to stay open
    // has to put a new source here first.
    engine::CompletionSource<AdResponse> shown;
    int displays = 0;
};

TEST_F(AdRulesTest, RequestsWithinTwoSecondsShareOneDisplayAndRefusedOnesShowNothing) {
    HeldProvider provider;
    engine::Owned<InterstitialAdController> controller(engine::New<InterstitialAdController>(
        nullptr, timer, ruleSet.Get(), nullptr, nullptr, &provider));
    AdData request("endgame", AD_TYPE::INTERSTITIAL, ACTION::DISPLAY, "", nullptr, false);
    // No race since the last ad: the rules refuse and nothing is shown.
    AdsConfig::OrBlank().wonGamesCountBetweenAds = 99;
    // With all three limits at 99 and no race counted, the rules keep refusing for the whole test.
    // Later requests get through only because they are forced.
    AdsConfig::OrBlank().lostGamesCountBetweenAds = 99;
    AdsConfig::OrBlank().gamesCountBetweenAds = 99;
    const engine::Task<AdResponse> refused = controller->SafelyDisplayAd(request);
    RunFrames(2);
    ASSERT_TRUE(refused.IsCompleted());
    EXPECT_EQ(refused.Result().status, AD_STATUS::FAILURE_RETRYABLE);
    EXPECT_EQ(provider.displays, 0);

    // Waits out the two seconds in which requests are joined, so the next one is judged afresh and
    // not answered with the earlier refusal.
    RunSeconds(2.5);
    // Forcing skips the rules but not the joining of requests, which is the part tested from here
    // on.
    request.forceShouldDisplay = true;
    const engine::Task<AdResponse> first = controller->SafelyDisplayAd(request);
    // The second request comes 1.5 s after the first, inside the two seconds, so it gets the same
    // display and the count stays at 1. The one result then completes both tasks.
    RunSeconds(1.5);
    const engine::Task<AdResponse> second = controller->SafelyDisplayAd(request);
    EXPECT_EQ(provider.displays, 1);
    provider.shown.TrySetResult(AdResponse::Success());
    RunFrames(2);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result().status, AD_STATUS::SUCCESS);
    EXPECT_EQ(first.Result().status, AD_STATUS::SUCCESS);
    RunSeconds(1);
    // The old source is already finished, and a display that reused it would end at once.
    provider.shown = engine::CompletionSource<AdResponse>();
    // This is 1.5 + 1 = 2.5 s after the first request but only 1 s after the second. A new display
    // therefore shows that the window runs from the accepted request and that joined ones do not
    // extend it.
    const engine::Task<AdResponse> third = controller->SafelyDisplayAd(request);
    RunFrames(2);
    EXPECT_EQ(provider.displays, 2) << "a request 2.5 s after the accepted one starts anew";
    // Ends the last display too, so that no request is still waiting when the controller and the
    // provider go out of scope.
    provider.shown.TrySetResult(AdResponse::Success());
    RunFrames(2);
}

/// The reward-waiting screen that is up, if any (its loaded template stays inactive).
WaitingForRewardScreenScript* WaitingScreen() {
    // Searches all living objects because the controller does not hand out its screen. Being
    // active in the hierarchy is what tells the shown copy from the template. The result is null
    // when no screen is up, which the test uses to see that it has closed.
    for (engine::Object* object : engine::ObjectTable::All()) {
        auto* screen = dynamic_cast<WaitingForRewardScreenScript*>(object);
        if (screen && screen->GetSceneObject().ActiveInHierarchy()) return screen;
    }
    return nullptr;
}

/// A rewarded video whose end the network never reports.
class SilentProvider : public NoProvider {
public:
    // The source is not completed anywhere, so whatever ends the display has to come from the
    // controller's side.
    engine::Task<AdResponse> DisplayRewarded() override { return never.Task(); }
    engine::CompletionSource<AdResponse> never;
};

TEST_F(AdRulesTest, TheClaimButtonPaysARewardedVideoWhoseEndTheNetworkNeverReports) {
    SilentProvider provider;
    engine::Owned<RewardedAdController> controller(engine::New<RewardedAdController>(
        nullptr, timer, ruleSet.Get(), nullptr, nullptr, &provider, nullptr));
    AdData request("rewarded_training", AD_TYPE::REWARDED, ACTION::DISPLAY, "", nullptr, false);
    // Forced, so the fixture's rules have no say in whether the video starts.
    request.forceShouldDisplay = true;
    int rewards = 0;
    const engine::Task<AdResponse> shown =
        controller->ShowRewarded(request, [&rewards] { ++rewards; }, {});

    // The waiting screen comes under the video shortly after it starts, its claim button later.
    RunSeconds(2.5);
    // After 2.5 s the screen is up and has its button, still hidden. The button must not be there
    // at once, or a player could claim the reward without watching.
    WaitingForRewardScreenScript* script = WaitingScreen();
    ASSERT_NE(script, nullptr);
    engine::SceneObject* claim = script->getRewardButton.Get();
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(claim->ActiveSelf());
    // 2.5 + 4.5 = 7 s after the start the button is visible. The display is still open, so time
    // alone does not pay the reward.
    RunSeconds(4.5);
    ASSERT_TRUE(claim->ActiveSelf());
    EXPECT_FALSE(shown.IsCompleted());

    // The click finishes the request although the provider's task is still pending. The caller
    // gets the rewarded status, the callback runs exactly once and the screen is taken down.
    claim->GetComponent<engine::ui::Button>()->Click();
    RunFrames(3);
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(shown.Result().status, AD_STATUS::SUCCESS_REWARD);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(WaitingScreen(), nullptr);
}

}  // namespace

}  // namespace pellwick::ads
