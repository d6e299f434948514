// The name support sees: the coach name of the player's profile, and the name older saves kept
// only while the profile has none.
#include <gtest/gtest.h>

#include "analytics/partners/game/helpshift_manager.h"
#include "collection/player_name_manager.h"
#include "core/data/game_services.h"
#include "engine/scene/scene_object.h"
#include "inventory/inventory_fixture.h"
#include "social/game/quorvane_social_service.h"

namespace game::testing {
namespace {

class SupportPlayerNameTest : public TypedInventoryTest {};

TEST_F(SupportPlayerNameTest, SupportGetsTheCoachNameAndTheOlderSavesNameOnlyWithoutOne) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    ASSERT_NE(cache, nullptr);
    cache->SetStringInFile(characters::PlayerNameManager::PlayerNameKey, "OldSave");
    auto profile = std::make_shared<social::QuorvaneSocialProfile>();
    profile->userName = "Racer";
    auto& names = engine::New<characters::PlayerNameManager>();
    // Past the trophy step no default name is generated, so nothing is sent.
    names.UseServices(cache, nullptr, profile, std::nullopt, 500);
    gameManager->RegisterManager(names);
    names.SafeStart();
    engine::SceneObject& object = engine::SceneObject::Create("Support");
    auto& support = object.AddComponent<HelpshiftManager>();

    EXPECT_EQ(support.PlayerName(), "Racer");
    EXPECT_NE(support.BuildConfig().find("Racer"), std::string::npos)
        << "the conversation carries the coach name";
    profile->userName.reset();
    EXPECT_EQ(support.PlayerName(), "OldSave");
    engine::Object::DestroyImmediate(&object);
    engine::Object::DestroyImmediate(&names);
}

}  // namespace
}  // namespace game::testing
