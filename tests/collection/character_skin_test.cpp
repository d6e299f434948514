// A champ dressed in skins by the character skin component, with the real skin service and the
// shipped skin models.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "collection/skins/character_skin.h"
#include "collection/skins/character_skin_holder.h"
#include "collection/skins_fixture.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gamedata/gamedata_fixture.h"
#include "race/runtime/characters/character_animator.h"

namespace game::testing {
namespace {

using gamedata::testing::LoggedErrors;

// Dresses a champ through the real skin service and checks which of several requests ends up worn.
// A request loads its model over several frames, so the tests call SetSkin, let Settle run frames
// until the component is idle, and then compare the skin's id, the model's parts and the number of
// children. They cover requests that overlap, are reset or fail, and the animator parameters set
// on the loaded model.
class CharacterSkinTest : public SkinServiceTest {
protected:
    void SetUp() override {
        SkinServiceTest::SetUp();
        ASSERT_EQ(StartSkins(), pellwick::services::ServiceStatus::SUCCESS);
        champ = &engine::SceneObject::Create("Champ");
        skin = &champ->AddComponent<CharacterSkin>();
        // Models are put below the champ itself, which has no other children, so its child count
        // is the number of models present.
        skin->skinParent = engine::Ref<engine::Transform>(&champ->GetTransform());
    }
    void TearDown() override {
        // The champ goes first, and two frames run while the skin service is still up, so that
        // work left over from the destruction can finish.
        engine::Object::DestroyImmediate(champ);
        RunFrames(2);
        SkinServiceTest::TearDown();
    }
    /// Frames until the running request has ended, for at most ten seconds of real time.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (skin->IsSettingSkin() && std::chrono::steady_clock::now() < until) {
            // Loading also needs real time, so each frame is paired with a short sleep and the
            // limit is taken from a real clock.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            RunFrames(1);
        }
        // A failed ASSERT leaves only this helper. The calling test goes on with its own checks.
        ASSERT_FALSE(skin->IsSettingSkin());
    }
    std::string Worn() const {
        return skin->CurrentSkin() ? skin->CurrentSkin()->SkinId() : std::string("none");
    }

    engine::SceneObject* champ = nullptr;
    CharacterSkin* skin = nullptr;
};

TEST_F(CharacterSkinTest, ARequestWhileOneLoadsIsDroppedAndTheNextOneChangesTheModel) {
    int announced = 0;
    skin->OnSkinSet.Add(skin, "count", [&](CharacterSkinHolder*) { ++announced; });
    // A null skin is a valid request and gives the white base skin. The royal request right after
    // it comes during that load and is dropped, not queued, so only one skin is announced.
    skin->SetSkin(nullptr, IdleType::IDLE);
    EXPECT_TRUE(skin->IsSettingSkin());
    skin->SetSkin(skins->GetSkin("royal"), IdleType::IDLE);
    Settle();
    EXPECT_EQ(Worn(), "skin_base_white");
    ASSERT_NE(skin->SkinHolder(), nullptr);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(champ->GetTransform().ChildCount(), 1u);

    skin->SetSkin(skins->GetSkin("royal"), IdleType::IDLE);
    Settle();
    // One more frame lets the replaced model go before the children are counted.
    RunFrames(1);
    EXPECT_EQ(Worn(), "skin_royal");
    EXPECT_EQ(announced, 2);
    EXPECT_NE(skin->SkinObject()->Find("Root/Body/Head/Crown"), nullptr);
    EXPECT_EQ(champ->GetTransform().ChildCount(), 1u) << "the white model is given back";

    // Another row of the skin worn is that skin: nothing loads.
    skin->SetSkin(std::make_shared<SkinDto>(*skins->GetSkin("royal")), IdleType::IDLE);
    // The copy is another object with the same id, so the worn skin must be recognized by its id
    // and not by its pointer.
    EXPECT_FALSE(skin->IsSettingSkin());
    EXPECT_EQ(announced, 2);
}

TEST_F(CharacterSkinTest, AResetDuringTheLoadAppliesNothingAndTheNextRequestIsTheOneWorn) {
    skin->SetSkin(skins->GetSkin("sunny"), IdleType::IDLE);
    // The reset ends the request at once. Otherwise the lagoon request would be dropped, as any
    // request made during a load is.
    skin->ResetSkin();
    EXPECT_FALSE(skin->IsSettingSkin());
    skin->SetSkin(skins->GetSkin("lagoon"), IdleType::IDLE);
    Settle();
    // These frames give the abandoned sunny load time to finish. If it were still applied, the id
    // or the child count would be wrong.
    RunFrames(3);
    EXPECT_EQ(Worn(), "skin_lagoon");
    EXPECT_EQ(champ->GetTransform().ChildCount(), 1u);
    ASSERT_NE(skin->SkinObject(), nullptr) << "the load that was reset never ends the newer one";
    EXPECT_NE(skin->SkinObject()->Find("Root/Body/Mask"), nullptr);

    skin->ResetSkin();
    RunFrames(2);
    EXPECT_EQ(Worn(), "none");
    EXPECT_EQ(champ->GetTransform().ChildCount(), 0u);
}

TEST_F(CharacterSkinTest, AModelThatFailsToLoadLeavesNoSkinSoTheSameRequestTriesAgain) {
    // The road's rewards, the skins' pool and the hall of fame name the sunny, lagoon and royal
    // skins: the catalogue holds them.
    Catalogue(R"([{"SKIN_ID":"skin_base_white","SKIN_GRAPHICS":"collection/skins/skin_base_white"},
                  {"SKIN_ID":"skin_sunny"},{"SKIN_ID":"skin_lagoon"},{"SKIN_ID":"skin_royal"},
                  {"SKIN_ID":"skin_broken","SKIN_GRAPHICS":"collection/skins/no_such_model"}])");
    // The service is started again so that it works from the catalogue set just above.
    ASSERT_EQ(StartSkins(), pellwick::services::ServiceStatus::SUCCESS);
    LoggedErrors errors;
    skin->SetSkin(skins->GetSkin("broken"), IdleType::IDLE);
    // A failed load has to end the request too, or this would wait out its ten seconds and fail.
    Settle();
    EXPECT_TRUE(errors.Contains("Couldn't retrieve skin from skin service."));
    EXPECT_EQ(Worn(), "none");
    // The first error is cleared, so the one found below can only come from the second request.
    // Had the failed skin counted as worn, that request would have loaded nothing.
    errors.lines.clear();
    skin->SetSkin(skins->GetSkin("broken"), IdleType::IDLE);
    Settle();
    EXPECT_TRUE(errors.Contains("Couldn't retrieve skin from skin service.")) << "loaded again";
}

TEST_F(CharacterSkinTest, AChampWithoutARacerTakesItsParametersOnTheModelsAnimator) {
    skin->SetSquadAnimation(SquadAnimationState::Sleeping);  // no model yet: nothing happens
    skin->SetSkin(nullptr, IdleType::IDLE);
    Settle();
    engine::animation::Animator* animator = skin->TryGetTargetedAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator, skin->SkinHolder()->CharacterAn());
    // Each pair holds the expected SLEEP and IS_NOT_TRAINING values. The states are set one after
    // another on the same animator, so each must also clear what the one before it set: Idle ends
    // SLEEP, and Training leaves both false.
    const std::pair<SquadAnimationState, std::pair<bool, bool>> cases[] = {
        {SquadAnimationState::Sleeping, {true, false}},
        {SquadAnimationState::Idle, {false, true}},
        {SquadAnimationState::Training, {false, false}}};
    for (const auto& [state, expected] : cases) {
        skin->SetSquadAnimation(state);
        EXPECT_EQ(animator->GetBool(CharacterSkin::SLEEP), expected.first) << int(state);
        EXPECT_EQ(animator->GetBool(CharacterSkin::IS_NOT_TRAINING), expected.second) << int(state);
    }
}

}  // namespace
}  // namespace game::testing
