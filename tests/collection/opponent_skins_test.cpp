// The skins the opponents of a race wear: drawn from the skin service's catalogue by their
// trophies and the race's bans, forced by an event level, taken from a recorded player or from a
// hand-written row; with the shipped balancing and skin catalogue.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "collection/skins/skin_service.h"
#include "gamedata/gamedata_fixture.h"
#include "race/opponents/ai_data_generator.h"
#include "race/opponents/opponent_skins.h"
#include "race/opponents/opponents_fixture.h"
#include "services/core/service_wrapper.h"

namespace game::testing {
namespace {

using gamedata::testing::LoggedErrors;

class OpponentSkinsTest : public OpponentsTest {
protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        skins = &engine::New<SkinService>();
        auto& wrapper =
            pellwick::services::ServiceWrapper::Create(&engine::TypeOf<SkinService>(), *skins);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<SkinService>(), wrapper);
        auto task = wrapper.InitializeService(30);
        Await(task, 30);
        ASSERT_EQ(task.Result().Status(), pellwick::services::ServiceStatus::SUCCESS);
    }
    void TearDown() override {
        AiManager::ForcedSkin.clear();
        AiManager::BannedSkins.clear();
        OpponentsTest::TearDown();
    }
    /// How often each skin comes out of `draws` draws; "none" counts the draws without a skin.
    static std::map<std::string, int> Draws(int32_t trophies,
                                            const std::vector<std::string>& exceptions,
                                            int draws = 400) {
        std::map<std::string, int> counts;
        for (int i = 0; i < draws; ++i) {
            const auto skin = AiManager::GetRandomSkin(trophies, exceptions);
            ++counts[skin ? skin->SkinId() : std::string("none")];
        }
        return counts;
    }
    static std::set<std::string> Keys(const std::map<std::string, int>& counts) {
        std::set<std::string> keys;
        for (const auto& [key, count] : counts) keys.insert(key);
        return keys;
    }

    SkinService* skins = nullptr;
};

TEST_F(OpponentSkinsTest, TheDrawKeepsToSkinsTheTrophiesAllowAndNoExceptionNames) {
    // The shipped catalogue: the white skin for all, the three others from 300 trophies.
    const std::set<std::string> all = {"skin_base_white", "skin_lagoon", "skin_royal",
                                       "skin_sunny"};
    struct Case {
        int32_t trophies;
        std::vector<std::string> exceptions;
        std::set<std::string> drawn;
    };
    const Case cases[] = {
        {0, {}, {"skin_base_white"}},
        {299, {}, {"skin_base_white"}},
        {400, {}, all},
        {400, {"skin_base_white", "skin_royal"}, {"skin_lagoon", "skin_sunny"}},
        // Nothing qualifies: the opponent keeps the champ's own model.
        {0, {"skin_base_white"}, {"none"}},
        {5000, {"skin_base_white", "skin_lagoon", "skin_royal", "skin_sunny"}, {"none"}},
    };
    for (const auto& [trophies, exceptions, drawn] : cases)
        EXPECT_EQ(Keys(Draws(trophies, exceptions)), drawn) << trophies;
}

TEST_F(OpponentSkinsTest, AForcedSkinTakesThePlaceOfTheDrawWhateverTheTrophies) {
    AiManager::ForcedSkin = "skin_royal";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(AiManager::GetSkinWithCurrentParameters(0)->SkinId(), "skin_royal");
    AiManager::ForcedSkin = "lagoon";
    EXPECT_EQ(AiManager::GetSkinWithCurrentParameters(0)->SkinId(), "skin_lagoon")
        << "the prefix is put in front";
    // An id the catalogue lacks is logged and gives the default skin.
    LoggedErrors errors;
    AiManager::ForcedSkin = "skin_gone";
    EXPECT_EQ(AiManager::GetSkinWithCurrentParameters(0)->SkinId(), "skin_base_white");
    EXPECT_EQ(errors.lines.size(), 1u);
}

TEST_F(OpponentSkinsTest, ARaceDressesItsOpponentsInSkinsItsBansAllow) {
    SetTrophies(1200);
    RaceAIParams params(MakeRacers(5), "ai_road", nullptr);
    params.bannedSkins = {"skin_base_white", "skin_royal", "skin_sunny"};
    ai->GenerateRaceAI(params);
    ASSERT_EQ(params.characters.size(), 6u);
    for (const auto& racer : params.characters) {
        const CharacterData& record = *racer->LinkedCharacterData();
        if (racer->isPlayer) continue;
        ASSERT_NE(record.pickedSkin, nullptr) << record.characterName;
        EXPECT_EQ(OpponentSkins::IdOf(record.pickedSkin.get()), "skin_lagoon");
        EXPECT_NE(ToString(record).find("Picked Skin : skin_lagoon"), std::string::npos);
    }
}

TEST_F(OpponentSkinsTest, AHandWrittenOpponentWearsTheSkinOfItsRow) {
    // The generator reads the skin of each AI_HANDMADE row from the skin service.
    AiDataGenerator generator;
    generator.Initialize();
    const auto found = generator.AiProfiles().find("tutorial_1");
    ASSERT_NE(found, generator.AiProfiles().end());
    const auto* handMade = dynamic_cast<const HandMadeProfile*>(found->second.get());
    ASSERT_NE(handMade, nullptr);
    std::vector<std::string> worn;
    for (const HandMadeAI& opponent : handMade->HandMadeAis)
        worn.push_back(OpponentSkins::IdOf(opponent.pickedSkin.get()));
    EXPECT_EQ(worn, (std::vector<std::string>{"skin_sunny", "skin_lagoon"}));
}

}  // namespace
}  // namespace game::testing
