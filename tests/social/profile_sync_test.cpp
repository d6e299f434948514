// The public profile's synchronisation against the local server: the first start's sync, the
// throttle after races, favourites sent at once, renames with their refusals, and a rename by
// customer support.

#include "social/game/notification_synchronizer.h"
#include "social/sync/social_profile_synchronizer.h"
#include "social_game_fixture.h"

namespace game::social::testing {
namespace {

// Drives the profile synchronizer through the game's own triggers and counts the updates the
// server receives. A change starts in the local profile; the synchronizer records the difference
// among the service's pending fields and sends them, at once or when the throttle allows it.
// Pending fields that are unset mean that all was sent and answered. StartGame brings a test to
// that quiet state, with the first sync just made, and most tests clear or read the server's log
// from there.
class ProfileSyncTest : public SocialGameTest {
protected:
    void SetUp() override {
        SocialGameTest::SetUp();
        StartService();
        notifications = &engine::New<NotificationSynchronizer>();
        sync = &engine::New<SocialProfileSynchronizer>();
        StartScene({notifications, sync});
        ASSERT_TRUE(sync->IsStarted());
    }
    // The two components go in the reverse order of their making, and before the base fixture is
    // torn down.
    void TearDown() override {
        sync->DoDestroy();
        notifications->DoDestroy();
        SocialGameTest::TearDown();
    }

    /// How many profile updates the server received since the last clear.
    int Updates() {
        int count = 0;
        for (const auto& request : server->Requests())
            count += request.path.find("update_user_profile") != std::string::npos;
        return count;
    }
    // Returns as soon as the count matches, so an update too many can still follow. Tests that
    // must rule that out run more frames and count again.
    bool UpdatesBecome(int count) {
        return RunUntil([&] { return Updates() == count; }, 20);
    }
    /// The profile the server keeps for the player.
    QuorvaneSocialProfile ServerProfile() {
        // Each call fetches the profile anew and returns a copy, so a test that waits for a value
        // has to call it again inside the wait.
        auto* module = service->ProfileModule();
        auto answer = Result(module->AsyncGetUserProfile(
            std::make_shared<QuorvaneSocialProfile>(),
            pellwick::social::ProfileType::Of<QuorvaneSocialProfile>()));
        return *std::static_pointer_cast<QuorvaneSocialProfile>(answer.user);
    }
    // Ends with one update sent and nothing pending, so later counts start from a known state. A
    // failing ASSERT in here leaves this helper but not the test that called it.
    void StartGame() {
        server->ClearRequests();
        gameManager->onStartFinishedEvents.Invoke(*gameManager);
        ASSERT_TRUE(RunUntil([&] { return sync->IsLocalProfileInit(); }, 20));
        ASSERT_TRUE(UpdatesBecome(1));
        // The answer has come back once nothing is pending any more.
        ASSERT_TRUE(
            RunUntil([&] { return !service->SocialProfile()->socialProfileUpdatedFields; }, 20));
    }

    NotificationSynchronizer* notifications = nullptr;
    SocialProfileSynchronizer* sync = nullptr;
};

TEST_F(ProfileSyncTest, TheFirstStartFillsTheMissingDefaultsSavesThemAndSendsThemAtOnce) {
    StartGame();
    const auto local = sync->TryGetLocalProfile();
    EXPECT_EQ(local->favoriteMoji, "emoji_happy");
    EXPECT_FALSE(local->icon.value_or("").empty());
    EXPECT_EQ(local->userId, service->UserId());
    EXPECT_EQ(local, QuorvaneSocialProfile::LoadLocal()) << "one local object, the saved one";
    const std::string saved = *cloud->GetStringFromFile(QuorvaneSocialProfile::PROFILE_CACHE_KEY);
    EXPECT_NE(saved.find("emoji_happy"), std::string::npos) << saved;
    // Polled, because the server's copy changes on its own time, apart from the local save.
    EXPECT_TRUE(RunUntil([&] { return ServerProfile().favoriteMoji == "emoji_happy"; }, 20));
    EXPECT_EQ(ServerProfile().icon, local->icon);
    EXPECT_FALSE(service->SocialProfile()->socialProfileUpdatedFields) << "all of it was sent";
}

TEST_F(ProfileSyncTest, RacesSendOncePerPeriodWhileAFavouriteIsSentAtOnceAndTheSameOneNever) {
    StartGame();
    server->ClearRequests();
    // The race only reports that it ended. The new trophies are written into the local profile
    // first, and the synchronizer finds them there.
    sync->TryGetLocalProfile()->trophies = 40;
    sync->OnRaceEnded();
    // Nothing is expected to happen, so a few frames give a wrong update the time to appear.
    RunFrames(10);
    EXPECT_EQ(Updates(), 0) << "the first sync has just been made";
    EXPECT_TRUE(service->SocialProfile()->socialProfileUpdatedFields->Contains("trophies"))
        << "the difference waits for the next sync";

    // A favourite goes past the throttle that has just held back the race.
    Bus().DispatchEvent(OnSelectFavoriteMojiEvent("emoji_wink"));
    ASSERT_TRUE(UpdatesBecome(1));
    EXPECT_TRUE(RunUntil([&] { return ServerProfile().trophies == 40; }, 20))
        << "a favourite's sync carries the race's trophies too";
    Bus().DispatchEvent(OnSelectFavoriteMojiEvent("emoji_wink"));
    RunFrames(10);
    EXPECT_EQ(Updates(), 1) << "the same favourite again sends nothing";

    // Once the period has passed, a race sends again.
    sync->Throttle()->ForceSynchro();
    sync->TryGetLocalProfile()->trophies = 55;
    sync->OnRaceEnded();
    EXPECT_TRUE(UpdatesBecome(2));
}

// Two races fall within one period. The values 20 and 45 must end in a single update that carries
// the later one.
TEST_F(ProfileSyncTest, WhatRacesChangedWithinThePeriodGoesOutOnceItIsOverWithoutAnotherRace) {
    StartGame();
    server->ClearRequests();
    sync->TryGetLocalProfile()->trophies = 20;
    sync->OnRaceEnded();
    sync->TryGetLocalProfile()->trophies = 45;
    sync->OnRaceEnded();
    // One long frame moves the time by 300 seconds, and the short frames after it let a due sync
    // go out if there were one.
    RunFrames(1, 300.0);
    RunFrames(10);
    EXPECT_EQ(Updates(), 0) << "half the period has passed";
    // 300 and 301 seconds put the clock just past 600 in all, and no race is reported here: the
    // time alone must trigger the sync.
    RunFrames(1, 301.0);
    ASSERT_TRUE(UpdatesBecome(1)) << "the period is over: the races' trophies go out, in one sync";
    EXPECT_TRUE(RunUntil([&] { return ServerProfile().trophies == 45; }, 20));
    RunFrames(10);
    EXPECT_EQ(Updates(), 1);
    EXPECT_FALSE(service->SocialProfile()->socialProfileUpdatedFields) << "nothing is left";
}

TEST_F(ProfileSyncTest, ARefusedRenameKeepsTheOldNameAndTheCheckIsNeverLeftSwitchedOff) {
    StartGame();
    // Kept as text before the attempt, because both the local and the service's profile are
    // compared with it after the refusal.
    const std::string before = service->SocialProfile()->userName.value_or("");
    const auto refused = Result(sync->TryChangeCoachName("x"));
    EXPECT_EQ(refused.status, pellwick::social::ResponseStatus::KO);
    EXPECT_EQ(refused.message, "NAME_LENGTH");
    EXPECT_EQ(sync->TryGetLocalProfile()->userName.value_or(""), before);
    EXPECT_EQ(service->SocialProfile()->userName.value_or(""), before);

    // A generated name passes the server with the check off, for that call only: the name the
    // player types next is checked.
    EXPECT_EQ(Result(sync->TryChangeCoachNameWithoutNameCheck("Coach 12")).status,
              pellwick::social::ResponseStatus::OK);
    // Refers to the service's own pending set, which is null when nothing waits. That is why the
    // next line tests it before looking inside.
    const auto& pending = service->SocialProfile()->socialProfileUpdatedFields;
    EXPECT_FALSE(pending && pending->Contains(UpdateProfileRequest::BYPASS_NAME_CHECK));
    // Two letters are refused right after a call with the check off, so the check was in force
    // again.
    EXPECT_EQ(Result(sync->TryChangeCoachName("no")).message, "NAME_LENGTH");
    EXPECT_EQ(service->SocialProfile()->userName, "Coach 12");

    EXPECT_EQ(Result(sync->TryChangeCoachName("Ravenna")).status,
              pellwick::social::ResponseStatus::OK);
    EXPECT_EQ(ServerProfile().userName, "Ravenna");
}

TEST_F(ProfileSyncTest, ARenameBeforeTheGameHasStartedUsesTheStoredProfileWhichTheStartKeeps) {
    auto stored = std::make_shared<QuorvaneSocialProfile>();
    stored->skinId = "skin_red";
    stored->favoriteMoji = "emoji_cool";
    // Saved before the synchronizer is first asked for a profile, so the rename has to load this
    // one instead of beginning with an empty one.
    QuorvaneSocialProfile::Save(stored);
    EXPECT_EQ(Result(sync->TryChangeCoachNameWithoutNameCheck("Early Bird")).status,
              pellwick::social::ResponseStatus::OK);
    const auto early = sync->TryGetLocalProfile();
    EXPECT_EQ(early->userName, "Early Bird");
    StartGame();
    // The same object must survive the start. A second one would split the rename and the later
    // changes between two profiles.
    EXPECT_EQ(sync->TryGetLocalProfile(), early);
    EXPECT_EQ(early->favoriteMoji, "emoji_cool") << "the stored profile is no empty one";
    EXPECT_EQ(ServerProfile().userName, "Early Bird");
}

TEST_F(ProfileSyncTest, CustomerSupportRenamesOnceItsNotificationComesAndAnEmptyNameWaits) {
    StartGame();
    std::string message;
    EXPECT_FALSE(sync->HandleCustomerSupportNotification(message));
    // With an empty name there is nothing to rename to. The handler answers true, leaves the
    // message empty and keeps the notification for the next question.
    server->PlaceGameNotification(service->UserId(), 400, "support",
                                  R"({"displayName":"","reason":"offensive"})");
    ASSERT_TRUE(RunUntil([&] { return sync->HandleCustomerSupportNotification(message); }, 20));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(sync->HandleCustomerSupportNotification(message)) << "it stays pending";

    server->PlaceGameNotification(service->UserId(), 400, "support",
                                  R"({"displayName":"Coach Kind","reason":"offensive"})");
    // The waiting notification with the empty name already answers true, so the message must be
    // non-empty too before the second one is known to have been handled.
    ASSERT_TRUE(RunUntil(
        [&] { return sync->HandleCustomerSupportNotification(message) && !message.empty(); }, 20));
    EXPECT_EQ(message, "Reason: offensive, displayName: Coach Kind");
    EXPECT_EQ(service->SocialProfile()->userName, "Coach Kind");
    // Once the rename is done the notification is used up, and asking again finds nothing.
    EXPECT_FALSE(sync->HandleCustomerSupportNotification(message));
}

}  // namespace
}  // namespace game::social::testing
