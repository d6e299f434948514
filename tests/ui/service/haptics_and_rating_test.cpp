/*
 * Tests two services that each remember a user's choice in the local data store: haptic feedback,
 * with its on/off switch and rate limit, and the rating prompt. Each test opens a store, starts
 * the service on it and then advances simulated time. Haptic patterns are read back from the
 * platform layer's log, and store links from a URL handler that records them. That log and that
 * handler are static, so the fixtures set them up and clear them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_cache_local.h"
#include "engine/app/url_opener.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "platform/haptics.h"
#include "service_fixture.h"
#include "ui/service/haptics/haptic_feedback_service.h"
#include "ui/service/rating/rating_popup_service.h"

namespace pellwick::ui {
namespace {

using haptic_feedback::HapticFeedbackHandler;
using haptic_feedback::HapticFeedbackService;
using haptic_feedback::HapticFeedbackType;
using platform::HapticPattern;
using services::meta_game::rating::MESSAGE_STATE;
using services::meta_game::rating::RateDialogStandIn;
using services::meta_game::rating::RatingPopUpService;

class HapticsTest : public testing::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        platform::Haptics::Reset();
        platform::Haptics::SetSupported(true);
    }
    void TearDown() override {
        platform::Haptics::Reset();
        ServiceTest::TearDown();
    }
    // Returns the live log by reference, so a call made after a Trigger already includes what it
    // played.
    static const std::vector<HapticPattern>& Played() { return platform::Haptics::Played(); }
};

TEST_F(HapticsTest, PatternsPlayAtMostEveryTenthOfASecondOfRealTime) {
    StartStore();
    HapticFeedbackService& service = Start<HapticFeedbackService>();
    // The clock starts at 0, so the first tenth of a second plays nothing.
    service.Trigger(HapticFeedbackType::ImpactLight);
    EXPECT_TRUE(Played().empty());
    RunSeconds(0.2);
    // Game time stands still; the limit counts real time.
    engine::Clock::SetTimeScale(0);
    service.Trigger(HapticFeedbackType::SelectionChange);
    RunFrames(3);  // 0.05 s
    service.Trigger(HapticFeedbackType::ImpactHeavy);
    // The heavy impact came 0.05 s after the selection change, inside the limit, so it is dropped
    // and not queued.
    EXPECT_EQ(Played(), (std::vector<HapticPattern>{HapticPattern::RigidImpact}));
    // Seven frames, about 0.117 s, have now passed since the pattern that played, but only four,
    // about 0.067 s, since the refused one. The limit therefore counts from the last pattern
    // played.
    RunFrames(4);
    service.Trigger(HapticFeedbackType::None);
    service.Trigger(HapticFeedbackType::Success);
    EXPECT_EQ(Played(),
              (std::vector<HapticPattern>{HapticPattern::RigidImpact, HapticPattern::Success}))
        << "None plays nothing and does not hold back the next one";
}

TEST_F(HapticsTest, TheSwitchIsStoredOnlyWhenItChangesAndHoldsAfterARestart) {
    data::DataCacheLocal& store = StartStore();
    HapticFeedbackService& service = Start<HapticFeedbackService>();
    EXPECT_TRUE(service.IsHapticEnabled) << "a fresh install has haptics on";
    service.SetHapticEnabled(false);
    // The fallback is true, so a false answer can only come from a stored value.
    EXPECT_FALSE(store.GetBool("HAPTIC_ENABLED", true));
    // Gets past the opening tenth of a second, so the silence is due to the switch and not to the
    // rate limit.
    RunSeconds(0.5);
    service.Trigger(HapticFeedbackType::ImpactLight);
    EXPECT_TRUE(Played().empty());

    // A new process reads the switch back.
    HapticFeedbackService& next = engine::New<HapticFeedbackService>();
    Finish(next.AsyncInit());
    EXPECT_FALSE(next.IsHapticEnabled);
}

TEST_F(HapticsTest, TheHandlerDoesNothingWithoutAServiceAndFindsItOnceStarted) {
    // Moves beyond the rate limit first, so what plays or stays silent below depends only on
    // whether a service exists.
    RunSeconds(0.5);
    HapticFeedbackHandler::Trigger(HapticFeedbackType::ImpactLight);
    // SetUp marked the device as supported, yet without a service the handler still answers no.
    EXPECT_FALSE(HapticFeedbackHandler::IsSupportedForPlateform());
    EXPECT_TRUE(Played().empty());
    StartStore();
    Start<HapticFeedbackService>();
    // The earlier calls found no service. The handler must look again here and not hold on to that
    // failure.
    HapticFeedbackHandler::Trigger(HapticFeedbackType::ImpactLight);
    EXPECT_TRUE(HapticFeedbackHandler::IsSupportedForPlateform());
    EXPECT_EQ(Played(), (std::vector<HapticPattern>{HapticPattern::LightImpact}));
}

TEST_F(HapticsTest, ADeviceWithoutAMotorPlaysNothing) {
    platform::Haptics::SetSupported(false);
    StartStore();
    HapticFeedbackService& service = Start<HapticFeedbackService>();
    RunSeconds(0.5);
    service.Trigger(HapticFeedbackType::ImpactLight);
    EXPECT_TRUE(Played().empty());
}

class RatingTest : public testing::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // Records the link and reports it as opened, so no browser is involved. The lambda
        // captures this, so TearDown has to remove it before the fixture is gone.
        engine::UrlOpener::SetHandler([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::UrlOpener::SetHandler(nullptr);
        ServiceTest::TearDown();
    }

    /// Presses a button of the stand-in dialog.
    void Press(const std::string& index) {
        RateDialogStandIn* dialog = nullptr;
        for (engine::SceneObject* root : engine::SceneManager::PersistentScene().RootObjects()) {
            if (auto* found = root->GetComponent<RateDialogStandIn>()) dialog = found;
        }
        // A failed ASSERT leaves only this function; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(dialog);
        dialog->Answer(index);
        // The waiting prompt gets a frame in which to take up the answer and complete its task.
        RunFrames(1);
    }

    std::vector<std::string> opened;
};

TEST_F(RatingTest, EachAnswerEndsThePromptAndOnlyRatingOrDecliningIsStored) {
    const std::pair<std::string, MESSAGE_STATE> cases[] = {
        {"1", MESSAGE_STATE::REMIND}, {"2", MESSAGE_STATE::DECLINED}, {"0", MESSAGE_STATE::RATED}};
    for (const auto& [answer, state] : cases) {
        // The prompt shows once a session, so each case needs a fresh registry and a newly started
        // service.
        services::ServicesManager::Instance().ResetServicesRegistry();
        data::DataCacheLocal& store = StartStore();
        // The declined case stores this key, and the prompt would then stay hidden in the case
        // after it.
        store.DeleteKey("alreadyRatedApp");
        RatingPopUpService& service = Start<RatingPopUpService>();
        engine::Task<MESSAGE_STATE> prompt = service.ShowRatePopUp("settings");
        RunFrames(1);
        EXPECT_FALSE(prompt.IsCompleted());
        Press(answer);
        ASSERT_TRUE(prompt.IsCompleted()) << answer;
        EXPECT_EQ(prompt.Result(), state) << answer;
        EXPECT_EQ(store.GetBool("alreadyRatedApp"), state != MESSAGE_STATE::REMIND) << answer;
        // Once a session.
        EXPECT_EQ(Finish(service.ShowRatePopUp("settings")).Result(), MESSAGE_STATE::NOT_SHOWN);
    }
    // The list gathers links over the three cases, so a size of 1 means that only the RATED answer
    // opened the store page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://quorvane.localhost/store/apps/details?id=pellwick.quorvane");
}

TEST_F(RatingTest, AfterADeclineTheNextSessionShowsNothing) {
    data::DataCacheLocal& store = StartStore();
    // Stored before the service starts, as an answer from an earlier session would be.
    store.SetBool("alreadyRatedApp", true);
    RatingPopUpService& service = Start<RatingPopUpService>();
    service.ResetService();
    EXPECT_EQ(Finish(service.ShowRatePopUp("home")).Result(), MESSAGE_STATE::NOT_SHOWN);
    // Checks that no dialog was created at all, and not merely that the call answered NOT_SHOWN.
    for (engine::SceneObject* root : engine::SceneManager::PersistentScene().RootObjects())
        EXPECT_FALSE(root->GetComponent<RateDialogStandIn>());
}

}  // namespace
}  // namespace pellwick::ui
