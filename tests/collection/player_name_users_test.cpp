// What reads the coach name in the game: the unlock condition of a player who already has a
// chosen name, and the text that shows the name.
#include <gtest/gtest.h>

#include "backend/login/zem_login.h"
#include "collection/player_name_manager.h"
#include "collection/player_name_updaters.h"
#include "core/managers/test_game_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "gamedata/unlock/unlock_condition.h"
#include "social/game/quorvane_social_service.h"
#include "support/engine_test.h"

namespace game::characters {
namespace {

// Gives each test a scene root with a test game manager and a social profile named "Ext Name". The
// name manager is made by Names() on request, so a test can also look at the game before one
// exists.
class PlayerNameUsersTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &engine::SceneObject::Create("Game");
        gameManager = &root->AddComponent<TestGameManager>();
        profile = std::make_shared<social::QuorvaneSocialProfile>();
        profile->userName = "Ext Name";
    }
    void TearDown() override {
        // Stays null in a test that never calls Names(). When set, it goes before the root that
        // holds the game manager it was registered with.
        if (names) engine::Object::DestroyImmediate(names);
        engine::Object::DestroyImmediate(root);
        EngineTest::TearDown();
    }

    /// A started manager past the trophy step, so that it sends nothing.
    PlayerNameManager& Names(std::optional<pellwick::backend::login::SocialUser> user) {
        names = &engine::New<PlayerNameManager>();
        names->UseServices(nullptr, nullptr, profile, std::move(user), 500);
        gameManager->RegisterManager(*names);
        names->SafeStart();
        return *names;
    }

    // Sets a component's reference field by its name, as a prefab would. The cast relies on the
    // field being an engine::Ref of exactly V, so the pointer passed in must have the field's own
    // type.
    template <class T, class V>
    static void Bind(T& component, const char* field, V* value) {
        const engine::FieldInfo* info = engine::TypeOf<T>().FindField(field);
        ASSERT_NE(info, nullptr) << field;
        *static_cast<engine::Ref<V>*>(info->In(&component)) = engine::Ref<V>(value);
    }

    engine::SceneObject* root = nullptr;
    TestGameManager* gameManager = nullptr;
    PlayerNameManager* names = nullptr;
    std::shared_ptr<social::QuorvaneSocialProfile> profile;
};

TEST_F(PlayerNameUsersTest, TheChangedNameConditionHoldsForTheExternalAccountsName) {
    auto& condition = engine::New<gamedata::UnlockCondition>();
    condition.conditionType = gamedata::ConditionType::AlreadyChangeName;
    EXPECT_FALSE(condition.GetIsUnlocked()) << "no name manager";
    // The condition is given no manager. The same condition object turns from false to true once
    // Names() has registered one, so its answer is not kept from the first call.
    Names(pellwick::backend::login::SocialUser{true, "ext", "Ext Name", ""});
    EXPECT_TRUE(condition.GetIsUnlocked());
    engine::Object::DestroyImmediate(&condition);
}

TEST_F(PlayerNameUsersTest, TheWorldTextShowsTheNameOnEveryEnablingAndARenameAtOnce) {
    PlayerNameManager& manager = Names(std::nullopt);
    EXPECT_FALSE(manager.HasAlreadyChangeName());
    engine::SceneObject& label = engine::SceneObject::Create("Label", &root->GetTransform());
    // Inactive until both references are bound, so that the first enabling already finds the text
    // and the manager.
    label.SetActive(false);
    auto& text = label.AddComponent<engine::ui::Text>();
    auto& updater = label.AddComponent<WorldTextPlayerNameUpdater>();
    Bind(updater, "_textToUpdate", &text);
    Bind(updater, "_playerNameManager", &manager);
    label.SetActive(true);
    EXPECT_EQ(text.GetText(), "Ext Name");
    // The profile still holds "Ext Name" here, so "Renamed" can come only from the argument.
    updater.OnPlayerNameUpdated("Renamed");
    EXPECT_EQ(text.GetText(), "Renamed");
    label.SetActive(false);
    // Changed while the label is off and without any rename call: "Later" replaces "Renamed"
    // because enabling reads the name anew.
    profile->userName = "Later";
    label.SetActive(true);
    EXPECT_EQ(text.GetText(), "Later");
}

}  // namespace
}  // namespace game::characters
