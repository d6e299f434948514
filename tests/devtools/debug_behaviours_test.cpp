/*
 * Drives debugging components the way their controls would: a test builds scene objects, links the
 * component's fields, calls its handler and reads the result from the engine. Time scale and
 * quality level are static state shared by all objects, so tests that change them have to put them
 * back. Shadows are judged by the triangles a camera builds, which brings the light, the renderer
 * and the quality level together in one number.
 */
#include <gtest/gtest.h>

#include "devtools/cheats/gadget_cheats.h"
#include "devtools/debug/debug_behaviours.h"
#include "engine/app/frame_timing.h"
#include "engine/render/quality_settings.h"
#include "engine/render/world_components.h"
#include "engine/render/world_frame.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/dropdown.h"
#include "race/runtime/track/race_behavior.h"
#include "social/game/third_party_login_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

using Mode = SetTimeScale::SpeedMode;

class DebugBehavioursTest : public engine::testing::EngineTest {
protected:
    void TearDown() override {
        // The speed mode is static and would carry over into the next test.
        SetTimeScale::SetSpeedMode(Mode::NORMAL);
        EngineTest::TearDown();
    }
};

TEST_F(DebugBehavioursTest, SpeedModesStepRoundAndOverrideTheGamesRequests) {
    SetTimeScale::SetSpeedMode(Mode::NORMAL);
    // Each row continues from the one before. Going up runs 1, 4, 20 and back to 1; going down
    // runs 1, 0.5, 0.25 and back to 1.
    const std::pair<bool, double> steps[] = {{true, 4},    {true, 20},    {true, 1},
                                             {false, 0.5}, {false, 0.25}, {false, 1}};
    for (const auto& [increase, scale] : steps) {
        increase ? SetTimeScale::SetIncreaseSpeedMode() : SetTimeScale::SetDecreaseSpeedMode();
        EXPECT_DOUBLE_EQ(engine::Clock::TimeScale(), scale);
    }
    // While a mode other than NORMAL is set, the game's own requests have no effect: neither the
    // pause nor the reset moves the scale from 4.
    SetTimeScale::SetSpeedMode(Mode::SPEED);
    SetTimeScale::SetTimeScaleValueStatic(0);
    SetTimeScale::ResetTimeScaleStatic();
    EXPECT_DOUBLE_EQ(engine::Clock::TimeScale(), 4);
    // Back in NORMAL the same two requests work, giving 0 and then 1.
    SetTimeScale::SetSpeedMode(Mode::NORMAL);
    SetTimeScale::SetTimeScaleValueStatic(0);
    EXPECT_DOUBLE_EQ(engine::Clock::TimeScale(), 0);
    SetTimeScale::ResetTimeScaleStatic();
    EXPECT_DOUBLE_EQ(engine::Clock::TimeScale(), 1);
    // A bound is stored and changes no scale; stepping on from it goes past it.
    SetTimeScale::SetSpeedMode(Mode::END_OF_MODES);
    EXPECT_DOUBLE_EQ(engine::Clock::TimeScale(), 1);
    SetTimeScale::SetIncreaseSpeedMode();
    EXPECT_EQ(int(SetTimeScale::CurrentSpeedMode()), 7);
}

TEST_F(DebugBehavioursTest, TextChangerIgnoresIndexesOutsideItsTexts) {
    engine::SceneObject& object = engine::SceneObject::Create("Changer");
    auto& label = engine::SceneObject::Create("Label").AddComponent<engine::ui::Text>();
    auto& changer = object.AddComponent<TextChanger>();
    changer.textToChange = &label;
    changer.texts = {"one", "two"};
    label.SetText("start");
    // With two texts, 2 is the first index past the end. A refused index leaves the label as it
    // was instead of clearing it.
    for (int index : {-1, 2, 5}) {
        changer.ChangeText(index);
        EXPECT_EQ(label.GetText(), "start") << index;
    }
    changer.ChangeText(1);
    EXPECT_EQ(label.GetText(), "two");
}

/// The blob shadows a camera sees of one ball over the ground.
size_t ShadowTriangles(engine::render::Camera& camera) {
    engine::render::WorldFrame frame;
    camera.BuildFrame(frame, 1.0f);
    // Only transparent triangles are counted. The ball's own mesh is not among them, since the
    // count drops to zero when shadows go off; another transparent object in the scene would upset
    // the tests.
    return frame.transparent.TriangleCount();
}

TEST_F(DebugBehavioursTest, TheShadowSwitchAndTheQualityLevelsDecideTheBlobShadows) {
    using engine::render::QualitySettings;
    auto& camera = engine::SceneObject::Create("Camera").AddComponent<engine::render::Camera>();
    // The ball stays at the origin, so the camera is moved back and up to have it in view.
    camera.GetTransform().SetPosition({0, 2, -5});
    auto& ball = engine::SceneObject::Create("Ball").AddComponent<engine::render::MeshRenderer>();
    ball.mesh = "Sphere";
    ball.blobShadow = true;
    auto& light =
        engine::SceneObject::Create("Light").AddComponent<engine::render::DirectionalLight>();
    auto& shadows = engine::SceneObject::Create("Switch").AddComponent<ChangeShadowSetting>();
    shadows.mainLight = &light;
    // This must hold before the switch is used, as a scene without any shadow would make the zero
    // checks below pass for nothing.
    ASSERT_GT(ShadowTriangles(camera), 0u);
    shadows.OnToggle(false);
    EXPECT_EQ(light.shadows, engine::render::LightShadows::None);
    // The blob shadow goes with the setting of the main light, even though the ball's own
    // blobShadow flag is still on.
    EXPECT_EQ(ShadowTriangles(camera), 0u);
    shadows.OnToggle(true);
    EXPECT_GT(ShadowTriangles(camera), 0u);

    // The drop-down lists the levels; choosing the cheapest drops the shadows.
    engine::SceneObject& choice = engine::SceneObject::Create("Quality");
    auto& dropdown = choice.AddComponent<engine::ui::Dropdown>();
    choice.AddComponent<ChangeQualitySettings>().dropdown = &dropdown;
    // The component fills the drop-down as frames run, so its options cannot be read before this.
    RunFrames(1);
    EXPECT_EQ(dropdown.options, (std::vector<std::string>{"Low", "Medium", "High"}));
    // The drop-down opens on the current level, which is High, the last of the three.
    EXPECT_EQ(dropdown.Value(), 2);
    // Choosing a value also calls the component's handler: the quality level follows with no
    // further call.
    dropdown.SetValue(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(ShadowTriangles(camera), 0u);
    // There are three levels, so 7 is refused and the level stays at 0.
    choice.GetComponent<ChangeQualitySettings>()->OnValueChange(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Puts the level back where it began and shows that the shadows return with it.
    QualitySettings::SetQualityLevel(2);
    EXPECT_GT(ShadowTriangles(camera), 0u);
}

TEST_F(DebugBehavioursTest, ThePrefabToolGivesTheRaceTenRunnersAndCopiesItInPlace) {
    engine::SceneObject& track = engine::SceneObject::Create("Track");
    track.GetTransform().SetPosition({3, 0, 7});
    auto& race = track.AddComponent<RaceBehavior>();
    auto& tool = engine::SceneObject::Create("Tool").AddComponent<ModifyScriptInPrefab>();
    tool.prefab = &track;
    // The change is made on the prefab object itself, so a copy made afterwards carries the value
    // 10 too.
    tool.ChangeComponent();
    EXPECT_EQ(race.numberOfRunners, 10);
    tool.InstanciatePrefab();
    // The tool hands back no reference here, so the copy is looked up by its name among the
    // scene's root objects. Finding it there also means that it was not placed under the tool or
    // the track.
    std::vector<engine::SceneObject*> copies;
    for (engine::SceneObject* root : engine::SceneManager::ActiveScene()->RootObjects())
        if (root->Name() == "Track(Clone)") copies.push_back(root);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetTransform().Parent(), nullptr);
    EXPECT_EQ(copies[0]->GetTransform().Position(), glm::vec3(3, 0, 7));
    EXPECT_EQ(copies[0]->GetComponent<RaceBehavior>()->numberOfRunners, 10);
}

TEST(TimeScaleSlider, ShowsAtMostFourCharacters) {
    // The decimal point counts as one of the four characters, which leaves two decimals after a
    // single digit.
    EXPECT_EQ(TimeScaleSlider::ShownValue(0.5f), "0.5");
    EXPECT_EQ(TimeScaleSlider::ShownValue(0.3333333f), "0.33");
    EXPECT_EQ(TimeScaleSlider::ShownValue(1.234567f), "1.23");
}

TEST_F(DebugBehavioursTest, TheSorterPutsChildrenInNameOrder) {
    engine::SceneObject& parent = engine::SceneObject::Create("Parent");
    // The names are created out of order, so the result cannot come from the order of creation.
    for (const char* name : {"c", "a", "b"})
        engine::SceneObject::Create(name, &parent.GetTransform());
    parent.AddComponent<TransformChildrenSorter>().SortChildrenByName();
    std::string order;
    // Reads the order of the children in the hierarchy, which is what the sorter changes.
    for (engine::Transform* child : parent.GetTransform().Children())
        order += child->GetSceneObject().Name();
    EXPECT_EQ(order, "abc");
}

TEST(GadgetCheats, NamesSelectTheirGadgetIds) {
    using equipments::cheats::GadgetCheats;
    using equipments::cheats::GadgetNames;
    EXPECT_EQ(GadgetCheats::IdOfName(GadgetNames::shoes), "gadget_shoes");
    // An id is not always gadget_ followed by the enumerator: this one has hyphens that a C++ name
    // cannot contain.
    EXPECT_EQ(GadgetCheats::IdOfName(GadgetNames::darkomobile), "gadget_dark-o-mobile");
    EXPECT_EQ(GadgetCheats::IdOfName(GadgetNames::muffinballoon), "gadget_muffinballoon");
}

TEST_F(DebugBehavioursTest, WithoutALoginServiceTheProviderIsSignedOutAndTheCallbackStillRuns) {
    auto& manager = engine::New<ThirdPartyLoginManager>();
    bool called = false;
    // The callback refers to a local variable, so it has to run before the test ends; the frame
    // below gives it the chance to.
    manager.LoginThirdParty([&] { called = true; });
    RunFrames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(manager.IsLoggedThirdParty());
    EXPECT_EQ(manager.GetThirdPartyUser(), nullptr);
    engine::Object::DestroyImmediate(&manager);
}

}  // namespace
}  // namespace game
