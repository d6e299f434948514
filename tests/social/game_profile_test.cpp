// The game's public profile (what Apply records as changed, equality, order, the local copy)
// and the game's social service (its lazy start, and the one profile it keeps for the run).

#include <algorithm>

#include "social_game_fixture.h"

namespace game::social::testing {
namespace {

using pellwick::services::ServiceStatus;

// Adds nothing of its own to the base fixture. No social service runs when a test begins, so a
// test that needs one calls StartService itself, after putting the server into the state the
// service should meet.
class GameProfileTest : public SocialGameTest {};

// Every other field keeps its default, so two results differ in trophies and power alone.
QuorvaneSocialProfile Profile(int32_t trophies, int32_t power) {
    QuorvaneSocialProfile profile;
    profile.trophies = trophies;
    profile.power = power;
    return profile;
}

TEST_F(GameProfileTest, ApplyRecordsOnlyTheFieldsThatChangedAndKeepsNamesAndActivity) {
    QuorvaneSocialProfile live;
    live.userName = "Before";
    live.champName = "Champ";
    live.icon = "icon_a";
    live.abilities = {"boost_a", "boost_b"};
    live.lastOnlineTime = 77;
    int applied = 0;
    // Counts the notifications, so the test can tell that one Apply fires exactly one, however
    // many fields it takes over.
    live.onApplyProfile.Add(engine::Forever, engine::CallbackKey("count"), [&] { ++applied; });

    QuorvaneSocialProfile loaded;
    loaded.userId = "u1";
    loaded.userName = "";
    loaded.icon = "";
    // Both entries differ from the live ones but the count is still two, and Apply compares lists
    // by length. The single entry loaded further down is what makes this field count as changed.
    loaded.abilities = {"boost_c", "boost_d"};
    loaded.trophies = 10;
    loaded.facebookName = "Fb Name";
    loaded.online = true;
    loaded.referrerId = "r1";
    loaded.referredFriendsCount = 3;
    loaded.lastOnlineTime = 999;
    live.Apply(loaded);

    EXPECT_EQ(applied, 1);
    EXPECT_EQ(live.userName, "Before") << "an empty name never overwrites";
    EXPECT_EQ(live.champName, "Champ");
    EXPECT_EQ(live.icon, "") << "an empty icon is taken over";
    EXPECT_EQ(live.abilities, (std::vector<std::string>{"boost_a", "boost_b"}))
        << "a list of the same length counts as unchanged";
    EXPECT_EQ(live.lastOnlineTime, 77);
    EXPECT_EQ(live.userId, "u1");
    EXPECT_EQ(live.facebookName, "Fb Name");
    EXPECT_TRUE(live.online);
    EXPECT_EQ(live.referredFriendsCount, 3);
    ASSERT_TRUE(live.socialProfileUpdatedFields);
    std::vector<std::string> keys;
    // The keys are compared in the order in which Fields() gives them, trophies before icon. The
    // user id, the network name, the online flag and the referral count were taken over as well,
    // yet they must not turn up among the recorded changes.
    for (const auto& [key, value] : live.socialProfileUpdatedFields->Fields()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"trophies", "icon"}));
    EXPECT_EQ(live.socialProfileUpdatedFields->Find("icon")->Text(), "");

    // The same values again record nothing new; two changes of one field keep the last.
    live.ClearFields();
    live.Apply(loaded);
    // The optional itself has to be empty: Apply must not leave behind a record with no entries.
    // The abilities still differ in content here, but two entries against two record nothing.
    EXPECT_FALSE(live.socialProfileUpdatedFields);
    loaded.trophies = 11;
    live.Apply(loaded);
    loaded.trophies = 12;
    loaded.abilities = {"boost_c"};
    live.Apply(loaded);
    ASSERT_TRUE(live.socialProfileUpdatedFields);
    // Three things happened since the clearing: trophies went to 11, then to 12, and abilities
    // shrank from two entries to one. Both trophy changes share one key, which leaves two entries.
    EXPECT_EQ(live.socialProfileUpdatedFields->Size(), 2u);
    EXPECT_EQ(live.socialProfileUpdatedFields->Find("trophies")->AsInt64(), 12);
    EXPECT_EQ(live.socialProfileUpdatedFields->ToJson().Write(),
              R"({"trophies":12,"abilities":["boost_c"]})");
}

TEST_F(GameProfileTest, ProfilesSortByTrophiesThenPowerAndEqualityIgnoresLooks) {
    std::vector<QuorvaneSocialProfile> list = {Profile(100, 40), Profile(100, 60),
                                               Profile(101, 1)};
    // A negative CompareTo means that the left profile comes first, and the larger number does. So
    // 101 trophies with power 1 lead, and the tie at 100 is settled by power, 60 before 40.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    EXPECT_EQ(list[0].trophies, 101);
    EXPECT_EQ(list[1].power, 60);
    EXPECT_EQ(list[2].power, 40);

    QuorvaneSocialProfile a = Profile(5, 5);
    a.userId = "u";
    QuorvaneSocialProfile b = a;
    b.icon = "icon_other";
    b.champName = "Other";
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a.EqualsObject(&b));
    // Equal profiles must hash alike, so the hash may not depend on the icon or the champ name, in
    // which these two differ.
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The unary plus turns each lambda into a plain function pointer. Without it the five lambdas
    // would have five unrelated types and the braced list would not compile.
    for (auto change : {+[](QuorvaneSocialProfile& p) { p.trophies = 6; },
                        +[](QuorvaneSocialProfile& p) { p.skinId = "skin_x"; },
                        +[](QuorvaneSocialProfile& p) { p.power = 9; },
                        +[](QuorvaneSocialProfile& p) { p.lastOnlineTime = 1; },
                        +[](QuorvaneSocialProfile& p) { p.isVip = true; }}) {
        // Each change starts from a new copy, so one field alone accounts for each inequality.
        QuorvaneSocialProfile c = a;
        change(c);
        EXPECT_FALSE(a.Equals(&c));
    }
    EXPECT_TRUE(QuorvaneSocialProfile().IsEmpty());
    EXPECT_FALSE(b.IsEmpty());
}

TEST_F(GameProfileTest, TheLocalCopyIsOneObjectSavedUnderItsKeyAndAbsentReadsEmpty) {
    const auto empty = QuorvaneSocialProfile::LoadLocal();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->userId);
    auto profile = std::make_shared<QuorvaneSocialProfile>();
    profile->userName = "Kept";
    profile->abilities = {"boost_a"};
    // A pending change is put in on purpose: with none set, the check that the saved text leaves
    // this field out would prove little.
    profile->socialProfileUpdatedFields.emplace();
    profile->socialProfileUpdatedFields->Set("userName", engine::JsonValue("Kept"));
    EXPECT_TRUE(QuorvaneSocialProfile::Save(profile));
    // This compares pointers, not contents: loading hands back the very object that was saved.
    EXPECT_EQ(QuorvaneSocialProfile::LoadLocal(), profile);
    // Reads the stored text directly, because LoadLocal returns the object in memory, which says
    // nothing about what was written.
    const std::string text = *cloud->GetStringFromFile(QuorvaneSocialProfile::PROFILE_CACHE_KEY);
    EXPECT_NE(text.find("\"Kept\""), std::string::npos) << text;
    EXPECT_EQ(text.find("socialProfileUpdatedFields"), std::string::npos) << text;
    EXPECT_EQ(text.find("onApplyProfile"), std::string::npos) << text;
}

TEST_F(GameProfileTest, InstanceIsTheRegisteredServiceAndIsPlayerComparesItsUserId) {
    EXPECT_EQ(QuorvaneSocialService::Instance(), nullptr);
    QuorvaneSocialService& started = StartService();
    EXPECT_EQ(QuorvaneSocialService::Instance(), &started);
    QuorvaneSocialProfile other;
    other.userId = started.UserId();
    EXPECT_TRUE(other.isPlayer());
    other.userId = "someone-else";
    EXPECT_FALSE(other.isPlayer());
}

TEST_F(GameProfileTest, ALateLoginKeepsTheOneLiveProfileWithItsListenersAndPendingChanges) {
    server->SetDown(true);
    // The checker has to notice the outage before the service starts; the same step is repeated
    // once the server is back.
    Await(checker->AsyncOnlineCheck());
    QuorvaneSocialService& late = StartService(false);
    Await(late.AsyncInit(), 30);
    ASSERT_FALSE(late.IsInitialized());
    const auto held = late.SocialProfile();
    // Leaves a pending change on the profile before any login, which the later login must not
    // drop.
    held->SetField(held->trophies, 42, "trophies");
    int applied = 0;
    held->onApplyProfile.Add(engine::Forever, engine::CallbackKey("held"), [&] { ++applied; });

    server->SetDown(false);
    Await(checker->AsyncOnlineCheck());
    EXPECT_TRUE(Result(late.InitializeIfNeeded(), 30));
    EXPECT_EQ(late.SocialProfile(), held) << "the friend list and the screens keep this one";
    EXPECT_EQ(held->userId, late.UserId());
    ASSERT_TRUE(held->socialProfileUpdatedFields);
    EXPECT_TRUE(held->socialProfileUpdatedFields->Contains("trophies"));
    // Applying the profile to itself alters no value but still notifies. The count runs from the
    // moment the listener was added, login included, so exactly one call came in all.
    held->Apply(*held);
    EXPECT_EQ(applied, 1);
}

TEST_F(GameProfileTest, InitializeIfNeededAnswersWhetherTheServiceIsLoggedIn) {
    QuorvaneSocialService& started = StartService();
    // Once logged in it answers at once, without asking for the connection.
    server->SetDown(true);
    Await(checker->AsyncOnlineCheck());
    EXPECT_TRUE(Result(started.InitializeIfNeeded()));
}

TEST_F(GameProfileTest, AForcedOfflineServiceIsNotInitializedThoughItsStartReportsSuccess) {
    // The order matters: the value is on the server before the settings start, and the service
    // starts last, so the flag is already there for it.
    server->SetRemoteValue("online_data.CONFIGURATION.FORCE_OFFLINE", "true");
    StartRemoteSettings();
    QuorvaneSocialService& offline = StartService(false);
    // The answer tells whether the service is logged in, not whether its start went through, so it
    // is false here.
    EXPECT_FALSE(Result(offline.InitializeIfNeeded(), 30));
    EXPECT_FALSE(offline.IsInitialized());
}

}  // namespace
}  // namespace game::social::testing
