// Referrals against the local server: a new player who came through the player's link validates
// it, the player hears of it once, and the referral gauge's waiting rewards are counted.

#include "inventory/rewards/gauge_reward_road.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/social_requests.h"
#include "social/sync/friend_referral_manager.h"
#include "social/sync/social_profile_synchronizer.h"
#include "social_game_fixture.h"
#include "ui/flow/badges/red_dot_data.h"

namespace game::social::testing {
namespace {

// Keeps the value of each reward badge event in the order heard, so a test can read the latest
// with back().
class RewardDots : public engine::Object {
public:
    void OnDot(FriendRewardRedDotEvent& event) { values.push_back(event.Value); }
    std::vector<int32_t> values;
};

class ReferralTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        // The referral gauge pays at 1, 3, 5 and 10 referrals.
        auto generator = std::make_shared<GaugeRewardDataGenerator>();
        std::vector<GaugeRewardContentEntry> rows;
        for (int64_t milestone : {1, 3, 5, 10})
            rows.push_back({FriendReferralManager::GAUGE_FRIEND_REFERRAL, milestone,
                            "currency_hardcurrency", 10, std::string("part_1")});
        generator->SetRows({{FriendReferralManager::GAUGE_FRIEND_REFERRAL,
                             "currency_referralfriend"}},
                           rows);
        generator->Initialize();
        // Installed before the service and the scene start, so the gauge's rows are in place by
        // the time the referral manager starts.
        GaugeRewardManager::Install(generator);
        StartService();
        notifications = &engine::New<NotificationSynchronizer>();
        sync = &engine::New<SocialProfileSynchronizer>();
        referrals = &engine::New<FriendReferralManager>();
        // The managers join after the bus in the order given, and StartScene runs up to 200 frames
        // until all of them report started.
        StartScene({notifications, sync, referrals});
        // Must follow StartScene, which creates the bus; before that Bus() would follow a null
        // pointer.
        Bus().AddListener(&dots, &RewardDots::OnDot);
        // Raised by hand, since StartScene only calls OnStart. The first test raises it again to
        // have the same notification handled twice.
        gameManager->onStartFinishedEvents.Invoke(*gameManager);
        ASSERT_TRUE(RunUntil([&] { return sync->IsLocalProfileInit(); }, 20));
    }
    void TearDown() override {
        // The managers go in the reverse of their start order, and before the base TearDown, which
        // destroys the scene, the bus and the social service.
        referrals->DoDestroy();
        sync->DoDestroy();
        notifications->DoDestroy();
        SocialGameTest::TearDown();
    }

    /// A new player who opens the player's add-friend link and then validates the referral.
    ps::testing::Player Referred(const std::string& id) {
        ps::testing::Player player = MakePlayer(id);
        // The add has to come before the validation: ValidateReferralRequest is built with no
        // arguments, so only this earlier call names the referrer.
        auto add = std::make_shared<AddFriendRequest>(
            AddFriendPayload{service->UserId(), true, "DeepLink"});
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(Result(player.requests->CallRequest(add)).status, ps::ResponseStatus::OK);
        EXPECT_EQ(Result(player.requests->CallRequest(std::make_shared<ValidateReferralRequest>()))
                      .status,
                  ps::ResponseStatus::OK);
        return player;
    }

    NotificationSynchronizer* notifications = nullptr;
    SocialProfileSynchronizer* sync = nullptr;
    FriendReferralManager* referrals = nullptr;
    RewardDots dots;
};

TEST_F(ReferralTest, AValidatedReferralReachesTheReferrerOnceAndRaisesTheRewardBadge) {
    ps::testing::Player bo = Referred("device-bo-referred");
    // The referral arrives through the server, so frames have to run until it shows up. Fatal, as
    // the checks below mean nothing without it.
    ASSERT_TRUE(RunUntil([&] { return referrals->HasPendingReferrals(); }, 20));
    EXPECT_TRUE(referrals->IsReferredFriend(bo.userId));
    EXPECT_EQ(referrals->CachedReferralCount(), 1);
    EXPECT_EQ(referrals->GetSocialProfileReferralValue(), 1) << "the count reached the profile";
    // Guards the next line: back() on an empty vector is undefined.
    ASSERT_FALSE(dots.values.empty());
    // One referral reaches the gauge's first milestone, 1, and not the next, 3.
    EXPECT_EQ(dots.values.back(), 1);

    // The same notification again is no second referral.
    gameManager->onStartFinishedEvents.Invoke(*gameManager);
    RunFrames(5);
    EXPECT_EQ(referrals->GetPendingReferredCount(), 1);

    // A second validation by the same player counts nothing more on the server.
    EXPECT_EQ(Result(bo.requests->CallRequest(std::make_shared<ValidateReferralRequest>())).status,
              ps::ResponseStatus::KO);

    referrals->DiscardFriendReferralNotifications(3);
    EXPECT_FALSE(referrals->HasPendingReferrals());
    EXPECT_FALSE(referrals->IsReferredFriend(bo.userId));
    NotificationSynchronizer::NotificationPtr left;
    // The referral manager's own state is expected to be clear at once, but the notification may
    // take some frames to leave the synchronizer, so its absence is waited for.
    EXPECT_TRUE(RunUntil(
        [&] {
            return !notifications->TryGetNotification(NotificationCode::FRIEND_REFERRAL,
                                                      bo.userId, left);
        },
        20));
}

TEST_F(ReferralTest, TheRewardsWaitingAreTheGaugeValuesAboveTheAcknowledgedCount) {
    struct Case {
        int32_t from, to, rewards;
    };
    // Both ends belong to the range. With milestones 1, 3, 5 and 10, the range 1..4 holds 1 and 3,
    // so two rewards, and 4..10 holds 5 and 10. A range that runs backwards, 3..1, counts nothing
    // though both its ends are milestones, and 11..20 lies past the last one. To count only what
    // lies above n, a caller passes n + 1 as the start.
    for (const Case& test : {Case{1, 2, 1}, Case{1, 4, 2}, Case{2, 2, 0}, Case{4, 10, 2},
                             Case{3, 1, 0}, Case{11, 20, 0}}) {
        EXPECT_EQ(referrals->GetRewardCountOnRange(test.from, test.to), test.rewards)
            << test.from << ".." << test.to;
    }
    EXPECT_EQ(FriendReferralManager::GetInventoryAnalyticsParams().source, "referral");
}

}  // namespace
}  // namespace game::social::testing
