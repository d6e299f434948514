// The menu champ's camera places: by gadget, by idle pose and by a perma-boost's terrain, with
// the default place for whatever has none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/equipment.h"
#include "race/runtime/characters/race_lookups.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "shell/lobby/character_ui_display.h"
#include "shell/lobby/character_ui_displayer.h"
#include "shell/lobby/lobby_menu.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Builds a displayer by hand with a distinct position for each camera place, so the camera's
// position alone tells which setting was chosen. Tests drive it through the game's event bus and
// read the camera and offset transforms afterwards.
class ChampDisplayTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SceneObject& root = engine::SceneObject::Create("ChampView");
        _root = &root;
        // The root stays inactive while the displayer is added and wired, so it is not enabled
        // with its transforms and lists still unset. Activating it at the end of SetUp lets it
        // start listening.
        root.SetActive(false);
        camera = &engine::SceneObject::Create("Camera", &root.GetTransform()).GetTransform();
        offset = &engine::SceneObject::Create("Offset", &root.GetTransform()).GetTransform();
        displayer = &root.AddComponent<CharacterUIDisplayer>();
        displayer->camTransform = camera;
        displayer->offsetTransform = offset;
        displayer->defaultCamTransform = Preset("Default", {0, 1, 4});
        displayer->specialAnimationSettings.push_back(
            {IdleType::THINK, Preset("Think", {0, 2, 3}), {0, 0, 0}});
        displayer->lobbyCamSettings.push_back(
            {{"gadget_wings", "gadget_rocket"}, Preset("Wide", {0, 1, 7}), {1, 0, 0}});
        // The wings are listed in the entry before this one too. A camera at (9, 9, 9) would mean
        // that a later entry had won.
        displayer->lobbyCamSettings.push_back({{"gadget_wings"}, Preset("Other", {9, 9, 9}), {}});
        // Terrain place i lies at x = i, so the x read back is the number of the slot used.
        for (int i = 1; i <= 4; ++i)
            displayer->permaBoostTerrainCams.emplace_back(
                Preset("Terrain" + std::to_string(i), {float(i), 0, 0}));
        // Only SWIM gets an offset of its own; other terrains have to bring the offset back to
        // zero.
        displayer->permaBoostUITerrainParameters.push_back({TrackTerrain::SWIM, {0, 0, 2}});
        root.SetActive(true);
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(_root.Get());
        EngineTest::TearDown();
    }
    engine::Transform* Preset(const std::string& name, glm::vec3 position) {
        // Presets are children of the root, so destroying the root in TearDown takes them along.
        engine::Transform& preset =
            engine::SceneObject::Create(name, &_root->GetTransform()).GetTransform();
        preset.SetPosition(position);
        return &preset;
    }
    // The tests tell gadgets apart by id alone; the other arguments are fillers.
    static std::shared_ptr<Equipment> Gadget(const std::string& id) {
        return std::make_shared<Equipment>(0, id, nullptr, "", "", "", "", "", false, "", "");
    }
    // The terrain is given as text, and an empty string makes a boost of no terrain.
    static std::shared_ptr<deterministic::PermaBoostItemData> Boost(const std::string& terrain) {
        deterministic::SerializedPermaBoostItem row;
        row.ITEM_ID = "start_" + terrain;
        row.TYPE = "start";
        row.CURRENT_TERRAIN = terrain;
        return std::make_shared<deterministic::PermaBoostItemData>(
            row, std::vector<deterministic::SerializedPermaBoostAiScaling>{});
    }
    void Show(std::shared_ptr<deterministic::PermaBoostItemData> boost,
              CharacterUIDisplayEnum state = CharacterUIDisplayEnum::DISPLAY) {
        auto event = std::make_shared<CharacterUIDisplayEvent>();
        event->displayState = state;
        event->permaBoostItem = std::move(boost);
        GameEventBus()->DispatchEvent(event);
    }

    engine::Ref<engine::SceneObject> _root;
    engine::Transform* camera = nullptr;
    engine::Transform* offset = nullptr;
    CharacterUIDisplayer* displayer = nullptr;
};

TEST_F(ChampDisplayTest, TheCameraTakesThePlaceOfTheGadgetOrThePoseAndTheFirstEntryWins) {
    // A displayer that is not listening would miss the events below, so the test stops here
    // instead of failing in every case.
    ASSERT_TRUE(displayer->IsListeningToEvent());
    const struct {
        std::shared_ptr<Equipment> gadget;
        IdleType idle;
        glm::vec3 camera;
    } cases[] = {
        {Gadget("gadget_wings"), IdleType::IDLE, {0, 1, 7}},  // the first of two entries
        {Gadget("gadget_shoes"), IdleType::IDLE, {0, 1, 4}},  // no entry: the default place
        {nullptr, IdleType::THINK, {0, 2, 3}},
        {nullptr, IdleType::NONE, {0, 1, 4}},
    };
    // One displayer goes through all the cases. The shoes follow the wings, so the camera has to
    // move back from z = 7 to the default 4, and the last case has to undo the THINK pose in the
    // same way.
    for (const auto& c : cases) {
        GameEventBus()->DispatchEvent(CharacterUpdateEvent(c.gadget, c.idle), false);
        const glm::vec3 at = camera->Position();
        EXPECT_EQ(at, c.camera) << (c.gadget ? c.gadget->UniqueStringId() : "no gadget");
        // This compares pointers, so the displayer must hold the very gadget sent, and an event
        // without a gadget must clear the previous one.
        EXPECT_EQ(displayer->PickedGadget(), c.gadget);
    }
}

TEST_F(ChampDisplayTest, APermaBoostIsFramedByItsTerrainAndATerrainWithoutAPlaceByTheDefault) {
    Show(Boost("SWIM"));
    // SWIM uses the second terrain place, x = 2, together with its own offset.
    EXPECT_EQ(camera->Position(), glm::vec3(2, 0, 0));
    EXPECT_EQ(offset->LocalPosition(), glm::vec3(0, 0, 2));
    Show(Boost("FLY"));
    EXPECT_EQ(camera->Position(), glm::vec3(4, 0, 0));
    // FLY has a place, the fourth, but no offset entry, so the offset left by SWIM must be
    // cleared.
    EXPECT_EQ(offset->LocalPosition(), glm::vec3(0));
    // A boost of no terrain has no slot: the default place, not slot -1.
    Show(Boost(""));
    EXPECT_EQ(camera->Position(), glm::vec3(0, 1, 4));
    // The empty boost already put the camera at the default. Showing SWIM again moves it away
    // first, so the checks below prove that hiding is what restores the camera and the offset.
    Show(Boost("SWIM"));
    Show(Boost("SWIM"), CharacterUIDisplayEnum::HIDE);
    EXPECT_EQ(camera->Position(), glm::vec3(0, 1, 4));
    EXPECT_EQ(offset->LocalPosition(), glm::vec3(0));

    // A view given back stops listening.
    _root->SetActive(false);
    EXPECT_FALSE(displayer->IsListeningToEvent());
}

}  // namespace
}  // namespace game
