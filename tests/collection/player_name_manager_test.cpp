// The coach name against the local server: generated default names, the rename count and its
// free renames, refusals, and the removal of the name older saves kept.

#include "collection/player_name_manager.h"

#include <chrono>
#include <regex>
#include <thread>

#include "backend/login/zem_login.h"
#include "engine/text/terms.h"
#include "shop/prices/purchase_price.h"
#include "social/game/quorvane_social_service.h"
#include "social/social_fixture.h"

namespace game::characters {
namespace {

using pellwick::backend::login::SocialUser;
using pellwick::social::ProfileType;
using pellwick::social::RequestResponse;
using pellwick::social::RequestResponseCode;
using pellwick::social::ResponseStatus;
using social::QuorvaneSocialProfile;

class PlayerNameManagerTest : public pellwick::social::testing::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        engine::Terms::SetLanguage("en");
        player = MakePlayer("coach-name-player");
        profile = std::make_shared<QuorvaneSocialProfile>();
        profile->userId = player.userId;
        profile->userName = "Before";
    }

    /// A started manager over the player's profile; waits for the default name it may send.
    PlayerNameManager& Start(std::optional<SocialUser> user, int32_t trophies) {
        auto& manager = engine::New<PlayerNameManager>();
        manager.UseServices(cloud, player.requests, profile, std::move(user), trophies);
        manager.SafeStart();
        EXPECT_TRUE(manager.IsStarted());
        RunFrames(1);
        return manager;
    }

    /// The name the game server holds for the player.
    std::string ServerName() {
        auto task = player.profile->AsyncGetUserProfile(std::make_shared<QuorvaneSocialProfile>(),
                                                        ProfileType::Of<QuorvaneSocialProfile>());
        const auto answer = Result(task);
        return answer.user ? answer.user->userName.value_or("") : "";
    }

    /// Waits until the server holds `name` (a default name is sent in the background).
    /// The manager sends the name on its own: asked again for up to ten seconds of real time,
    /// however busy the machine.
    bool ServerNameBecomes(const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ServerName() != name) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            RunFrames(5);
        }
        return true;
    }

    RequestResponse Rename(PlayerNameManager& manager, std::optional<std::string> name) {
        return Result(manager.TryChangeCoachName(std::move(name)));
    }

    pellwick::social::testing::Player player;
    std::shared_ptr<QuorvaneSocialProfile> profile;
};

SocialUser External(std::string name) { return SocialUser{true, "ext-1", std::move(name), ""}; }

TEST_F(PlayerNameManagerTest, ABeginnerGetsTheTranslatedDefaultNameAndFourDigitsOnEveryStart) {
    PlayerNameManager& manager = Start(std::nullopt, 49);
    const std::string first = manager.PlayerName();
    EXPECT_TRUE(std::regex_match(first, std::regex("Coach[1-9][0-9]{3}"))) << first;
    EXPECT_TRUE(ServerNameBecomes(first));
    EXPECT_EQ(manager.NameChangeCount(), 0) << "a generated name is no rename";
    EXPECT_FALSE(manager.HasAlreadyChangeName());

    // The name is generated again at the next start only below the trophy step.
    manager.DoDestroy();
    profile->userName = "Kept";
    PlayerNameManager& veteran = Start(std::nullopt, PlayerNameManager::FIRST_STEP_TROPHIES);
    EXPECT_EQ(veteran.PlayerName(), "Kept");
}

TEST_F(PlayerNameManagerTest, AnExternalAccountNameIsTheDefaultCutToTheLongestName) {
    struct Case {
        std::string external;
        std::string expected;
        bool counts;
    };
    for (const Case& c : {Case{"ShortName", "ShortName", true}, Case{"Ab\xC3\xA9"
                                                                     "defghijklmnopqrst",
                                                                     "Ab\xC3\xA9"
                                                                     "defghijkl",
                                                                     false}}) {
        profile->userName = "Before";
        PlayerNameManager& manager = Start(External(c.external), 0);
        EXPECT_EQ(manager.PlayerName(), c.expected);
        EXPECT_TRUE(ServerNameBecomes(c.expected)) << c.expected;
        // Only an uncut external name is the external account's name.
        EXPECT_EQ(manager.IsUsingSocialUserName(), c.counts) << c.external;
        EXPECT_EQ(manager.HasAlreadyChangeName(), c.counts) << c.external;
        EXPECT_EQ(manager.NameChangeCount(), 0);
        manager.DoDestroy();
    }
}

// The account's name meets the server's whole rule: a name it refuses is not applied.
TEST_F(PlayerNameManagerTest, AnExternalAccountNameMeetsTheWholeRule) {
    PlayerNameManager& manager = Start(External("Admin"), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager.PlayerName() != "Before" && std::chrono::steady_clock::now() < until)
        RunFrames(5);
    EXPECT_EQ(manager.PlayerName(), "Before") << "the refused name is taken back";
    EXPECT_NE(ServerName(), "Admin");
}

// A player who renamed keeps the name through every later start, below the trophy step too,
// and the rename stays counted once.
TEST_F(PlayerNameManagerTest, AChosenNameIsNeverReplacedByADefaultOne) {
    PlayerNameManager& first = Start(External("Player"), 40);
    ASSERT_TRUE(ServerNameBecomes(first.PlayerName()));
    ASSERT_EQ(Rename(first, "Zoe Racer").status, ResponseStatus::OK);
    EXPECT_EQ(first.GetRemainingFreeChange(), 1);
    first.DoDestroy();
    for (const int32_t trophies : {40, 0, 49}) {
        PlayerNameManager& again = Start(External("Player"), trophies);
        RunFrames(10);
        EXPECT_EQ(again.PlayerName(), "Zoe Racer") << trophies;
        EXPECT_EQ(ServerName(), "Zoe Racer") << trophies;
        EXPECT_EQ(again.GetRemainingFreeChange(), 1) << trophies;
        again.DoDestroy();
    }
}

TEST_F(PlayerNameManagerTest, TwoRenamesAreFreeAndLaterOnesCostGems) {
    PlayerNameManager& manager = Start(std::nullopt, 500);
    EXPECT_EQ(manager.GetRemainingFreeChange(), 2);
    EXPECT_TRUE(manager.CanChangeNameForFree());
    for (const std::string name : {"First Name", "Second"}) {
        const RequestResponse answer = Rename(manager, name);
        EXPECT_EQ(answer.status, ResponseStatus::OK) << answer.message.value_or("");
        EXPECT_EQ(ServerName(), name);
    }
    EXPECT_EQ(manager.NameChangeCount(), 2);
    EXPECT_EQ(manager.GetRemainingFreeChange(), 0);
    EXPECT_FALSE(manager.CanChangeNameForFree());
    EXPECT_TRUE(manager.HasAlreadyChangeName());
    const auto price = manager.GetRenamePurchasePrice();
    EXPECT_EQ(price->priceType, PurchasePrice::PriceType::GEMS);
    EXPECT_EQ(price->Price, 40);
    // The renamed profile is kept on the device.
    EXPECT_NE(cloud->GetStringFromFile(QuorvaneSocialProfile::PROFILE_CACHE_KEY)
                  .value_or("")
                  .find("Second"),
              std::string::npos);

    manager.ResetRenameCount();
    EXPECT_EQ(manager.GetRemainingFreeChange(), 2);
}

TEST_F(PlayerNameManagerTest, ARefusedOrEmptyNameKeepsTheNameAndTheCount) {
    PlayerNameManager& manager = Start(std::nullopt, 500);
    ASSERT_EQ(Rename(manager, std::string("Valid")).status, ResponseStatus::OK);

    for (const std::optional<std::string>& empty :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        const RequestResponse answer = Rename(manager, empty);
        EXPECT_EQ(answer.status, ResponseStatus::KO);
        EXPECT_EQ(answer.code, RequestResponseCode::INVALID_ARGUMENT);
        EXPECT_EQ(answer.message.value_or(""), "Name can't be empty");
    }
    const RequestResponse refused = Rename(manager, std::string("Bad!Name"));
    EXPECT_EQ(refused.status, ResponseStatus::KO);
    EXPECT_EQ(refused.code, RequestResponseCode::INVALID_ARGUMENT);
    EXPECT_EQ(manager.PlayerName(), "Valid") << "the previous name comes back";
    EXPECT_EQ(ServerName(), "Valid");
    EXPECT_EQ(manager.NameChangeCount(), 1);

    // Only the generated form skips the server's check; neither counts.
    const RequestResponse bypass =
        Result(manager.TryChangeCoachNameWithoutNameCheck(std::string("Bad!Name")));
    EXPECT_EQ(bypass.status, ResponseStatus::KO);
    EXPECT_EQ(ServerName(), "Valid");
    const RequestResponse generated =
        Result(manager.TryChangeCoachNameWithoutNameCheck(std::string("Coach2024")));
    EXPECT_EQ(generated.status, ResponseStatus::OK);
    EXPECT_EQ(ServerName(), "Coach2024");
    EXPECT_EQ(manager.NameChangeCount(), 1);
}

TEST_F(PlayerNameManagerTest, ResetNameDropsTheOlderSavesNameAndGeneratesANewOne) {
    PlayerNameManager& manager = Start(std::nullopt, 500);
    ASSERT_TRUE(cloud->SetStringInFile(PlayerNameManager::PlayerNameKey, "Rude", true));
    manager.ResetName();
    EXPECT_FALSE(cloud->HasDataKey(PlayerNameManager::PlayerNameKey));
    EXPECT_TRUE(std::regex_match(manager.PlayerName(), std::regex("Coach[0-9]{4}")));
    EXPECT_TRUE(ServerNameBecomes(manager.PlayerName()));
}

}  // namespace
}  // namespace game::characters
