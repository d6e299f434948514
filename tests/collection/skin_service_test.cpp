// The skin service over the shipped remote "skins" section and the real data cache: the
// catalogue, the equipped skin across launches, icons, models and where skins unlock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collection/skins/character_skin_holder.h"
#include "collection/skins/skin_service.h"
#include "collection/skins_fixture.h"
#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/loot/availability_data_generator.h"
#include "gamedata/tables/xp_tables.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/item_model_localization_center.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "rewards/infos/highlighted_infos.h"

namespace game::testing {
namespace {

using gamedata::testing::LoggedErrors;
using pellwick::services::ServiceStatus;

TEST_F(SkinServiceTest, GetSkinCompletesThePrefixAndFallsBackOnTheDefault) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    // The shipped catalogue's four skins; later tests compare with this count after a refused one.
    ASSERT_EQ(skins->AllSkins().size(), 4u);
    EXPECT_EQ(skins->CurrentSkin()->SkinId(), "skin_base_white");
    // A bare name gets the "skin_" prefix, while an id that already has it, as on the next line,
    // is taken as it is.
    EXPECT_EQ(skins->GetSkin("sunny")->SkinId(), "skin_sunny");
    EXPECT_EQ(skins->GetSkin("skin_royal")->SkinGraphicsAddress().address,
              "collection/skins/skin_royal");
    LoggedErrors errors;
    // An unknown id gives the default skin and not null, so callers can use the result at once.
    // The logged id carries the added prefix, not the text that was passed.
    EXPECT_EQ(skins->GetSkin("nothing_here")->SkinId(), "skin_base_white");
    EXPECT_TRUE(errors.Contains("Skin with ID skin_nothing_here not found."));
    // The term is the id in capitals with "_LONG" after it: skin_base_white gives
    // SKIN_BASE_WHITE_LONG.
    EXPECT_EQ(skins->GetSkin("base_white")->LocalizedDisplayLongName().term,
              "SKIN_BASE_WHITE_LONG");
    EXPECT_EQ(skins->GetSkin("lagoon")->LocalizedDescription().Value(), "Mask on: ready to dive.");
}

// A catalogue that lists a skin twice, gives one a weight below 0 and one a category that the
// collection page has not is refused with each table, row and column named; the skins of the
// catalogue before it stay in use.
TEST_F(SkinServiceTest, ARefusedCatalogueLeavesTheSkinsBeforeIt) {
    const gamedata::KeptBalancing kept;
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS) << "the shipped catalogue passes";
    // Rows are counted from 1 in the messages: lagoon's weight is in row 3, the second sunny in
    // row 4 and royal's category in row 5. All three are reported, so the check does not stop at
    // the first.
    Catalogue(R"([{"SKIN_ID":"skin_base_white"},{"SKIN_ID":"skin_sunny"},
                  {"SKIN_ID":"skin_lagoon","WEIGHT":-10},{"SKIN_ID":"skin_sunny"},
                  {"SKIN_ID":"skin_royal","COLLECTION_CATEGORY":"nowhere"}])");
    LoggedErrors errors;
    // A refused catalogue does not fail the start when an earlier one can be kept.
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    EXPECT_TRUE(errors.Contains("skins/SKIN row 3 column WEIGHT: -10 is below 0"));
    EXPECT_TRUE(
        errors.Contains("skins/SKIN row 4 column SKIN_ID: skin_sunny is the id of an "
                        "earlier row"));
    EXPECT_TRUE(
        errors.Contains("skins/SKIN row 5 column COLLECTION_CATEGORY: nowhere names no row of "
                        "game_data/COLLECTION_CATEGORIES"));
    // The refused row said "nowhere"; the earlier category is still there.
    EXPECT_EQ(skins->GetSkin("royal")->CollectionCategory(), "category_skins");
    EXPECT_EQ(skins->AllSkins().size(), 4u);
    EXPECT_EQ(skins->GetSkin("royal")->SkinId(), "skin_royal");
    // 10 from the earlier catalogue and not -10. The refusal takes the whole table, so valid rows
    // of the new one are not mixed in either.
    EXPECT_EQ(skins->GetSkin("lagoon")->Weight(), 10);
}

TEST_F(SkinServiceTest, ACatalogueWithoutTheDefaultSkinFailsTheStart) {
    // The road's rewards, the skins' pool and the hall of fame name the sunny, lagoon and royal
    // skins. The hand-made rivals, who wear the default skin, draw theirs instead: the balancing
    // check lets no table name a skin that the catalogue lacks.
    for (const char* rival : {"0", "1", "2"})
        server->SetRemoteValue(std::string("game_data.AI_HANDMADE.") + rival + ".SKIN_ID", R"("")");
    // Holds each skin that other tables name, which leaves the missing default as the one reason
    // to fail.
    Catalogue(R"([{"SKIN_ID":"skin_sunny"},{"SKIN_ID":"skin_lagoon"},{"SKIN_ID":"skin_royal"}])");
    LoggedErrors errors;
    // Unlike a refused table, this stops the service: the default skin is what lookups and a lost
    // save fall back on.
    EXPECT_EQ(StartSkins(), ServiceStatus::FAILURE);
    EXPECT_TRUE(errors.Contains("Service had an uncaught error"));
}

TEST_F(SkinServiceTest, TheEquippedSkinIsSavedAndComesBackAfterARestart) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    int equipped = 0;
    // Counts the equip events, which is how the second SetSkin below is seen to do nothing.
    skins->onSkinEquipped.Add(skins, "count", [&](const SkinPtr&) { ++equipped; });
    skins->SetSkin(skins->GetSkin("royal"));
    EXPECT_EQ(equipped, 1);
    // The skin worn from the start counts as the previous one, although it was never equipped by a
    // call.
    EXPECT_EQ(skins->PreviousSkin()->SkinId(), "skin_base_white");
    // Another row of the same id counts as the skin worn.
    skins->SetSkin(std::make_shared<SkinDto>(*skins->GetSkin("royal")));
    EXPECT_EQ(equipped, 1);
    // Written to the file as part of equipping, so it does not depend on the game being closed in
    // an orderly way.
    EXPECT_EQ(dataCache->GetStringFromFile(SkinService::CURRENT_SKIN_KEY), "skin_royal");

    // Starts the service anew over the saved data, so the royal skin below can come only from the
    // file.
    Relaunch();
    EXPECT_EQ(skins->CurrentSkin()->SkinId(), "skin_royal");
}

TEST_F(SkinServiceTest, ASavedSkinTheCatalogueNoLongerHoldsGivesTheDefaultAndKeepsTheSave) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    // Written straight to the file, since SetSkin takes a skin object and this id has none.
    dataCache->SetStringInFile(SkinService::CURRENT_SKIN_KEY, "skin_gone");
    LoggedErrors errors;
    Relaunch();
    EXPECT_EQ(skins->CurrentSkin()->SkinId(), "skin_base_white");
    // The saved id is looked up like any other, so the loss is logged and not passed over in
    // silence.
    EXPECT_TRUE(errors.Contains("Skin with ID skin_gone not found."));
    // The fallback is not written over the save, so the player's choice is not lost by one launch
    // with a shorter catalogue.
    EXPECT_EQ(dataCache->GetStringFromFile(SkinService::CURRENT_SKIN_KEY), "skin_gone");
}

TEST_F(SkinServiceTest, TheInventoryNamesRatesAndOffersSkinsFromTheCatalogue) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    auto* rarities = engine::Resources::Load<RarityManager>("Game/RarityManager");
    ASSERT_NE(rarities, nullptr);
    // Started by hand because it is a loaded resource and not part of the scene; DoDestroy at the
    // end is its counterpart.
    rarities->DoStart();
    // Owning royal is what makes it no longer fit as a reward in the table below, while sunny, not
    // owned, still is.
    Grant({{"skin_royal", 1}});
    struct Case {
        const char* id;
        bool canBeAReward;
        const char* name;
        const char* theme;
    };
    const Case cases[] = {
        {"skin_sunny", true, "Sunny", "rare"},
        {"skin_royal", false, "Royal", "epic"},
        {"skin_nothing_here", false, "error : skin_nothing_here not found", "default"},
    };
    auto* names = engine::Resources::Load<gamedata::ItemModelLocalizationCenter>(
        "Game/ItemModelLocalizationCenter");
    ASSERT_NE(names, nullptr);
    // The unknown id is the edge case: it cannot be a reward, yet a resource is still made for it,
    // with an error text as its name and the default theme.
    for (const Case& c : cases) {
        EXPECT_EQ(InventoryResourceFactory::CanBeAReward(c.id), c.canBeAReward) << c.id;
        const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(c.id, 1);
        ASSERT_NE(resource, nullptr) << c.id;
        EXPECT_EQ(names->GetLocalizedItemModelName(*resource), c.name) << c.id;
        // Lowered before comparing, so the casing of the theme's name does not matter here.
        EXPECT_EQ(engine::ToLower(rarities->GetRarityThemeFromResource(resource.get())), c.theme)
            << c.id;
    }
    rarities->DoDestroy();
}

TEST_F(SkinServiceTest, ARarityWideXpRowValuesTheCataloguesSkinsOfThatRarity) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    // A "skin_" id followed by a rarity stands for the skins of that rarity. It is listed twice,
    // with 30 and 99, to show which row counts.
    const gamedata::XpConfig xp({}, {{"skin_rare", 30}, {"skin_lagoon", 45}, {"skin_rare", 99}},
                                gamedata::EmojiConfig{}, {});
    const std::pair<const char*, int32_t> cases[] = {
        {"skin_sunny", 30}, {"skin_lagoon", 45}, {"skin_royal", -1}, {"skin_nothing_here", -1}};
    // Sunny is rare and takes the first rare row, 30 and not 99. Lagoon has a row of its own and
    // gets its 45. Royal is epic, for which there is no row, and the unknown skin has no rarity to
    // go by.
    for (const auto& [id, points] : cases) {
        gamedata::SerializedXpPointsItem row;
        const bool found = xp.TryGetXpPointsItem(id, row);
        // The -1 is the test's own mark for "not found", not a value from the table.
        EXPECT_EQ(found ? row.XP_POINTS : -1, points) << id;
    }
}

TEST_F(SkinServiceTest, TheRewardPageNamesASkinByItsRecordsLongNameAndRarity) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    // The reward page finds the skin among the balancing's skins.
    gamedata::BalancingLoader loader({std::make_shared<gamedata::RequirementsFactory>()});
    // Needed besides the started service, since the lookup below goes through the loaded
    // balancing.
    loader.Start(gamedata::testing::ShippedDocument());
    // The bare name is enough here as well, and "royal" below is found the same way.
    const auto lagoon = rewards::SkinInfo::FromSkinId("lagoon");
    ASSERT_TRUE(lagoon);
    EXPECT_EQ(lagoon->DisplayName(), "LAGOON CHAMP");
    EXPECT_EQ(lagoon->RaritySortOrder(), 1);
    EXPECT_EQ(rewards::SkinInfo::FromSkinId("royal")->RaritySortOrder(), 2);
}

TEST_F(SkinServiceTest, IconsComeFromTheAtlasByFullIdOnly) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    LoggedErrors errors;
    // GetSprite does not complete the prefix as GetSkin does: the bare name gives no icon, and the
    // error repeats it unchanged.
    auto bare = skins->GetSprite("base_white");
    // The request still completes when the skin is unknown, so a caller that waits for it is not
    // left hanging.
    Await(bare);
    EXPECT_EQ(bare.Result(), std::nullopt);
    EXPECT_TRUE(errors.Contains("Could not find skin with ID: base_white"));

    // Two requests during one load both get their icon.
    auto first = skins->GetSprite("skin_sunny");
    auto second = skins->GetSprite("skin_lagoon");
    // Waited for only after both were requested, so that the second request arrives while the
    // first is still under way.
    Await(first);
    Await(second);
    EXPECT_EQ(first.Result(), "collection/skins/skin_sunny");
    EXPECT_EQ(second.Result(), "collection/skins/skin_lagoon");
    // Counts icons handed out and not loads; the refused request has added nothing.
    EXPECT_EQ(skins->LoadedSpriteCount(), 2);
    // Giving one icon back must not stop the service from serving others: royal, not asked for
    // before, is still found.
    skins->UnloadSprite("skin_sunny");
    auto again = skins->GetSprite("skin_royal");
    Await(again);
    EXPECT_EQ(again.Result(), "collection/skins/skin_royal");
}

TEST_F(SkinServiceTest, ModelsAreMadeUnderTheParentUnlessCancelledFirst) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    engine::SceneObject& parent = engine::SceneObject::Create("Parent");
    const engine::Ref<engine::Transform> under(&parent.GetTransform());
    const SkinPtr royal = skins->GetSkin("royal");
    const std::string address = royal->SkinGraphicsAddress().address;

    // The first of three runs: one left to finish, one cancelled before it begins and one
    // cancelled on the way.
    auto made = skins->InstantiateSkin(royal, under);
    Await(made);
    ASSERT_TRUE(made.Result());
    CharacterSkinHolder& holder = *made.Result();
    EXPECT_EQ(holder.GetTransform().Parent(), &parent.GetTransform());
    EXPECT_NE(holder.GetCharacterEquipmentGraphics(), nullptr);
    EXPECT_NE(holder.CharacterAn(), nullptr);
    EXPECT_NE(holder.GetSceneObject().Find("Root/Body/Head/Crown"), nullptr);
    // Handed back through Addressables and not just destroyed, so that the load behind the
    // instance is released as well.
    engine::Addressables::ReleaseInstance(holder.GetSceneObject());
    RunFrames(2);
    // Back at zero, which the two cancelled runs below need as their starting point for the same
    // check.
    EXPECT_EQ(engine::Addressables::LoadCount(address), 0);

    engine::CancellationSource before;
    before.Cancel();
    auto refused = skins->InstantiateSkin(royal, under, before.Token());
    // A cancelled request completes with an empty result, so it can be awaited like a successful
    // one.
    Await(refused);
    EXPECT_FALSE(refused.Result());
    EXPECT_EQ(engine::Addressables::LoadCount(address), 0) << "nothing loaded";

    engine::CancellationSource during;
    auto dropped = skins->InstantiateSkin(royal, under, during.Token());
    // Cancelled after the request was made but before it was awaited, so the load may already be
    // running and has to be cleaned up when it arrives.
    during.Cancel();
    Await(dropped);
    EXPECT_FALSE(dropped.Result());
    // Frames have to pass before the count is read, since the release is not finished at once.
    RunFrames(2);
    EXPECT_EQ(engine::Addressables::LoadCount(address), 0) << "the late instance is released";
    // Holds for all three runs: the first model was released, the second never made, the third
    // dropped.
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
    engine::Object::DestroyImmediate(&parent);
}

TEST_F(SkinServiceTest, UnlockPlacesComeFromTheRoadAndThePoolsAndAreCached) {
    ASSERT_EQ(StartSkins(), ServiceStatus::SUCCESS);
    auto requirements = std::make_shared<gamedata::RequirementsFactory>();
    auto road = std::make_shared<TrophyRoadDataGenerator>();
    // Kept in a variable besides being given to the loader, because the test reads the generated
    // pools from it afterwards.
    auto availability = std::make_shared<gamedata::AvailabilityDataGenerator>();
    gamedata::BalancingLoader loader({requirements, road, availability});
    loader.Start(gamedata::testing::ShippedDocument());
    ASSERT_EQ(availability->SkinAvailabilities().Items().size(), 3u);

    // Sunny is among the road's rewards, while royal, which the next line asks about, is not.
    EXPECT_TRUE(skins->IsUnlockedOnTrophyRoad("skin_sunny"));
    EXPECT_FALSE(skins->IsUnlockedOnTrophyRoad("skin_royal"));
    // Pools without a trophy requirement name no league.
    EXPECT_EQ(skins->GetUnlockLeague("skin_royal"), nullptr);
    LoggedErrors errors;
    // The full id is required: "royal" is not completed to skin_royal, and the answer is false
    // with a logged error.
    EXPECT_FALSE(skins->IsUnlockedOnTrophyRoad("royal"));
    EXPECT_TRUE(errors.Contains("Skin with ID royal not found."));
}

}  // namespace
}  // namespace game::testing
