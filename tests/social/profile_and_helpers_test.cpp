// Profiles and their two text forms, the synchronizers and the condition waits.

#include "engine/async/cancellation.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/module.h"
#include "social/package/social_profile.h"
#include "social/package/synchronizers.h"
#include "support/engine_test.h"

namespace pellwick::social::testing {
namespace {

using game::social::QuorvaneSocialProfile;

// Tests the parts that need no server: profile equality and text forms, the two kinds of
// synchronizer, the condition waits and the analytics wrapper. A profile is written and read by a
// serializer bound to its type, and reading tolerates missing or unknown pieces by leaving the
// fields at their initial values. The waits and the timer move on engine time, so the tests
// advance it with RunSeconds and look at the state in between.
class ProfileTest : public engine::testing::EngineTest {};

/// Another concrete profile type, for equality across types.
class OtherProfile : public ASocialProfile {};

TEST_F(ProfileTest, EqualityIsByIdAndNameAndTheObjectFormAlsoComparesTypes) {
    QuorvaneSocialProfile a;
    a.userId = "u1";
    a.userName = "Bo";
    QuorvaneSocialProfile b = a;
    // A different icon does not matter: equality looks at the id and the name.
    b.icon = "icon_other";
    OtherProfile c;
    c.userId = "u1";
    c.userName = "Bo";
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a.Equals(&c));
    EXPECT_FALSE(a.EqualsObject(&c));
    // The cast gives the null a type, so the form that takes a profile is the one called.
    EXPECT_FALSE(a.Equals(static_cast<const ASocialProfile*>(nullptr)));
    EXPECT_EQ(OtherProfile().GetHashCode(), 0);
    // Equal profiles need equal hashes, so the icon must stay out of the hash as it stays out of
    // the comparison.
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    OtherProfile idOnly;
    idOnly.userId = "u1";
    EXPECT_NE(idOnly.GetHashCode(), a.GetHashCode());
}

TEST_F(ProfileTest, ThePackedFormSkipsUnknownNamesAndPiecesWithoutAValue) {
    const TypedSerializer<QuorvaneSocialProfile, PackedStringSerializer> packed;
    // Piece by piece: "bogus" is no field, "userName" has no value and stays unset, trophies
    // becomes 12, and "x" is no number, so power stays 0.
    const auto read =
        packed.Deserialize("userId:a1;bogus:1;userName;trophies:12;isVip:True;power:x");
    EXPECT_EQ(read->userId, "a1");
    EXPECT_FALSE(read->userName);
    EXPECT_EQ(read->trophies, 12);
    EXPECT_TRUE(read->isVip);
    EXPECT_EQ(read->power, 0);

    QuorvaneSocialProfile profile;
    profile.userId = "a1";
    profile.userName = "Bo";
    const std::string text = packed.Serialize(profile);
    EXPECT_TRUE(text.starts_with("userId:a1;userName:Bo;")) << text;
    EXPECT_EQ(text.back(), ';');
    EXPECT_EQ(packed.Deserialize(text)->userName, "Bo");
    // An unknown name gives null and does not throw.
    EXPECT_EQ(
        PackedStringSerializer::GetFieldInfoByName(engine::TypeOf<QuorvaneSocialProfile>(), "nope"),
        nullptr);
}

TEST_F(ProfileTest, TheJsonFormAndTheProfileAnswerKeepZeroValuesForMissingKeys) {
    const TypedSerializer<QuorvaneSocialProfile, JsonStringSerializer> json;
    // Empty and absent text both give a profile with unset fields, not a null pointer, so the
    // result can be read at once.
    EXPECT_FALSE(json.Deserialize("")->userId);
    EXPECT_FALSE(json.Deserialize(std::nullopt)->userId);
    QuorvaneSocialProfile profile;
    profile.userId = "z";
    profile.abilities = {"a", "b"};
    EXPECT_EQ(json.Deserialize(json.Serialize(profile))->abilities, profile.abilities);

    const ProfileType type = ProfileType::Of<QuorvaneSocialProfile>();
    // With no status in the answer the result is OK, and the user is an empty profile and not
    // null.
    const ProfileResponse empty = GameServerProfileModule::ReadProfileResponse("{}", type);
    EXPECT_EQ(empty.status, ResponseStatus::OK);
    ASSERT_TRUE(empty.user);
    EXPECT_FALSE(empty.user->userId);
    const ProfileResponse refused = GameServerProfileModule::ReadProfileResponse(
        R"({"status":1,"errorMessage":"no","user":{"userId":"q"}})", type);
    EXPECT_EQ(refused.status, ResponseStatus::KO);
    EXPECT_EQ(refused.errorMessage, "no");
    // A refusal can still carry a profile, so a caller must check the status before using the
    // user.
    EXPECT_EQ(refused.user->userId, "q");
    EXPECT_THROW(GameServerProfileModule::ReadProfileResponse("[1]", type), engine::JsonError);
}

TEST_F(ProfileTest, SynchronizersSayWhenASynchronisationIsDue) {
    struct Case {
        int32_t period;
        std::vector<bool> due;
    };
    // A period of 3 is due on the first question and again on the fourth. Zero is due once, and -1
    // is due each time.
    const Case cases[] = {{3, {true, false, false, true, false, false}},
                          {0, {true, false, false}},
                          {-1, {true, true, true}}};
    for (const Case& test : cases) {
        CountSynchronizer counter(test.period);
        std::vector<bool> due;
        for (size_t i = 0; i < test.due.size(); ++i) {
            due.push_back(counter.NeedSynchro());
            // Update is called just after a due answer, as a caller would do once it has
            // synchronised.
            if (due.back()) counter.Update();
        }
        EXPECT_EQ(due, test.due) << test.period;
    }
    EXPECT_EQ(CountSynchronizer(3).ToString(), "lastSyncCount 0 / syncPeriodicity 3");

    TimeSynchronizer timer(2);
    EXPECT_TRUE(timer.NeedSynchro());
    timer.Update();
    RunSeconds(1);
    EXPECT_FALSE(timer.NeedSynchro());
    // 1 and 1.1 seconds make 2.1, a little past the period of 2, so the check does not sit on the
    // exact edge.
    RunSeconds(1.1);
    EXPECT_TRUE(timer.NeedSynchro());
    // The timer was due already. Update makes it not due again, without which ForceSynchro would
    // prove nothing.
    timer.Update();
    timer.ForceSynchro();
    EXPECT_TRUE(timer.NeedSynchro());
}

TEST_F(ProfileTest, ConditionWaitsEndWhenTheConditionHoldsOrFailOnTheirTimeOut) {
    int checks = 0;
    auto at_once = AsyncUtils::WaitUntilAsync([&] { return ++checks > 0; }, 100);
    // The condition is tested before the first delay: the task is done although no time has run.
    EXPECT_TRUE(at_once.IsSucceeded());

    bool ready = false;
    auto later = AsyncUtils::WaitUntilAsync([&] { return ready; }, 50, 2000);
    // Half a second is many checks at 50 ms but well below the 2000 ms limit, so the task must
    // still be open.
    RunSeconds(0.5);
    EXPECT_FALSE(later.IsCompleted());
    ready = true;
    RunSeconds(0.2);
    EXPECT_TRUE(later.IsSucceeded());

    auto never = AsyncUtils::WaitUntilAsync([] { return false; }, 50, 300);
    RunSeconds(0.5);
    ASSERT_TRUE(never.IsFaulted());
    EXPECT_THROW(never.Result(), WaitTimeoutError);

    engine::CancellationSource cancel;
    auto cancelled = AsyncUtils::WaitWhileAsync(cancel.Token(), [] { return true; }, 50, 1000);
    RunSeconds(0.2);
    cancel.Cancel();
    RunSeconds(0.2);
    // Cancelling ends the wait as a success even though the condition still holds, so success
    // alone does not tell a caller why the wait ended. Just 0.4 of the 1 second limit has passed,
    // which rules out a time-out.
    EXPECT_TRUE(cancelled.IsSucceeded());
}

TEST_F(ProfileTest, TheAnalyticsWrapperReportsAFailedCallAsKoAndRaisesItAgain) {
    auto wrapper = std::make_shared<SocialAnalyticsManager>(true, nullptr);
    // The manager was given null as its second argument; sending then answers false and does not
    // throw.
    EXPECT_FALSE(wrapper->TrySendAnalytics("x", 0.1f, "OK", "0"));
    // The task has already failed when it is handed over, so the wrapper's task is finished
    // without running a frame.
    auto failing =
        wrapper->CustomRequestWrapper(engine::Task<RequestResponse>::FromException(
                                          std::make_exception_ptr(std::runtime_error("gone"))),
                                      "get_friends_list");
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
    RequestResponse ok;
    ok.status = ResponseStatus::OK;
    // The default wrapper hands the answer on with its status unchanged.
    auto passing = std::make_shared<DefaultRequestWrapper>()->CustomRequestWrapper(
        engine::Task<RequestResponse>::FromResult(ok), "get_friends_list");
    EXPECT_EQ(passing.Result().status, ResponseStatus::OK);
}

}  // namespace
}  // namespace pellwick::social::testing
