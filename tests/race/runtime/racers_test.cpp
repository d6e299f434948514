// The racers: the champ prefabs, the character manager's copies, the racer's own state and the
// champ views rendered to textures.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/addressables.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "gadgets/character_equipment_graphics.h"
#include "core/terrain/terrain_type.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_manager.h"
#include "race/runtime/characters/dynamic_character_manager.h"
#include "race/runtime/characters/race_character.h"
#include "social/game/quorvane_social_service.h"
#include "support/engine_test.h"

namespace game {
namespace {

using RacersTest = engine::testing::EngineTest;
using deterministic::DeterministicTerrain;

// Gives a switched-on racer from the opponent prefab, with new state at each call. The Character
// component has to sit on the prefab's root object, since the pointer is dereferenced straight
// away.
Character& NewRacer() {
    engine::SceneObject& object = engine::Addressables::Instantiate("race/characters/opponent");
    object.SetActive(true);
    return *object.GetComponent<Character>();
}

// Follows one manager through races of 6, 3, 1, 0 and 4 racers and two disposals. The player
// belongs to the prefab and must outlive them all, while the copies belong to the manager and go
// with the next race or the disposal.
TEST_F(RacersTest, TheManagerGivesThePlayerFirstThenNewCopiesAndForgetsNone) {
    engine::SceneObject& root = engine::Addressables::Instantiate("race/characters/characters");
    auto* manager = root.GetComponent<CharacterManager>();
    ASSERT_NE(manager, nullptr);
    Character* player = manager->PlayerCharacter();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayer);

    const auto& six = manager->CreateRaceCharacters(6);
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[0].Get(), player);
    // Skips index 0, the player, and keeps the five copies in a list of its own. The references
    // can then still be asked about their objects after the manager has replaced its list.
    std::vector<engine::Ref<Character>> first(six.begin() + 1, six.end());
    for (const auto& copy : first) {
        EXPECT_FALSE(copy->isPlayer);
        // Copies hang under the player's parent, so they share its place in the scene hierarchy.
        EXPECT_EQ(copy->GetSceneObject().GetTransform().Parent(),
                  player->GetSceneObject().GetTransform().Parent());
    }
    // A second race without a disposal in between destroys the earlier copies, so that they do
    // not pile up beside the champ.
    const auto& again = manager->CreateRaceCharacters(3);
    EXPECT_EQ(again.size(), 3u);
    // A reference reads as false once its object is destroyed, so this holds only if the earlier
    // copies are really gone and not merely dropped from the list.
    for (const auto& copy : first) EXPECT_FALSE(copy);

    // The player counts towards the number asked for, and the list never shrinks below it: 1 gives
    // the player alone, and so does 0.
    EXPECT_EQ(manager->CreateRaceCharacters(1).size(), 1u);
    EXPECT_EQ(manager->CreateRaceCharacters(0).size(), 1u);
    manager->CreateRaceCharacters(4);
    std::vector<engine::Ref<Character>> copies(manager->Characters().begin() + 1,
                                               manager->Characters().end());
    manager->ReleaseSkinsAndDisposeCharacters();
    for (const auto& copy : copies) EXPECT_FALSE(copy);
    EXPECT_TRUE(player->IsAlive());
    EXPECT_FALSE(manager->AreCharactersLoaded());
    // A second disposal finds no copies left. It must do nothing, and above all it must not take
    // the player for one of them.
    manager->ReleaseSkinsAndDisposeCharacters();
    EXPECT_TRUE(player->IsAlive());
}

TEST_F(RacersTest, ARacerKnowsItsFourTerrainSpeedsAndOneForAnyOther) {
    Character& racer = NewRacer();
    ASSERT_EQ(racer.characterTerrainSpeeds.size(), 4u);
    auto data = std::make_shared<CharacterData>();
    // The arguments go in the order run, swim, climb, fly, as the table below pairs them with the
    // names.
    data->SetSpeed(7, 3, 2.5f, 9);
    racer.SetLinkedCharacterData(data);
    racer.SetSpeedsFromData();
    const std::pair<const char*, float> cases[] = {
        {"run", 7}, {"swim", 3}, {"climb", 2.5f}, {"fly", 9}};
    for (const auto& [name, speed] : cases) {
        const CharacterTerrainSpeed* entry = racer.GetTerrainSpeedByName(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(racer.GetSpeedByTerrain(entry->terrain.Get()), speed) << name;
    }
    EXPECT_EQ(racer.GetTerrainSpeedByName("lava"), nullptr);
    // With no terrain, or with one that matches none of the four entries, the speed is 1 and not
    // 0, so a racer there still moves forward.
    EXPECT_EQ(racer.GetSpeedByTerrain(nullptr), 1.0f);
    auto& stranger = engine::New<TerrainType>();
    stranger.terrain = TrackTerrain::NONE;
    EXPECT_EQ(racer.GetSpeedByTerrain(&stranger), 1.0f);
}

TEST_F(RacersTest, ANotRacingRacerHasRunTheLargestDistanceAndCountsNoTime) {
    Character& racer = NewRacer();
    // The largest float is a marker and not a measured length, so code that compares or adds
    // distances has to expect it from a racer that is not racing.
    EXPECT_EQ(racer.GetCurrentLengthDone(), std::numeric_limits<float>::max());
    // Half a second of stepping must leave the race clock at 0, because the race has not started
    // for this racer.
    racer.MoveStep(0.5f);
    EXPECT_EQ(racer.MsSinceRaceStart(), 0);
    EXPECT_FALSE(racer.triedDisplayingEndRaceEmoji);
}

TEST_F(RacersTest, ANameTagHidesItsArrowAndShowsTheSetUpColourAgain) {
    engine::SceneObject& root = engine::Addressables::Instantiate("race/characters/characters");
    root.SetActive(true);
    Character& racer = *root.GetComponent<CharacterManager>()->PlayerCharacter();
    // The set-up is spread over frames. Two frames are run before the arrow is looked at, and the
    // assertion after them stops the test if the set-up is still going on.
    racer.SetupCharacterForRace();
    RunFrames(2);
    ASSERT_FALSE(racer.IsSettingCharacter());
    ASSERT_TRUE(racer.arrow);
    // Hiding sets the colour to zero, alpha included, and leaves the arrow object in place.
    // Showing must therefore bring the red back from arrowColor, because the graphic no longer
    // holds it, and put alpha at 1.
    racer.SetName(false);
    EXPECT_EQ(racer.arrow->GetColor().a, 0);
    EXPECT_EQ(racer.arrow->GetColor().r, 0);
    racer.SetName(true);
    EXPECT_EQ(racer.arrow->GetColor().r, racer.arrowColor.r);
    EXPECT_EQ(racer.arrow->GetColor().a, 1);
}

TEST_F(RacersTest, EndingARaceSendsTheEndRecordAndClearsTheTerrain) {
    Character& racer = NewRacer();
    // The reset gives the racer a terrain. Without it the last check, that ending the race clears
    // the terrain, would pass with nothing to clear.
    racer.ResetCharacter();
    ASSERT_TRUE(racer.currentTerrain);
    int ends = 0;
    auto& witness = engine::SceneObject::Create("Witness");
    racer.EventBus().AddListener<CharacterEndRaceEvent>(
        {&witness, "end", [&ends, &racer](CharacterEndRaceEvent event) {
             // Counts just the events that carry this racer, so an end record sent for another
             // character would leave the count at 0.
             ends += event.character.Get() == &racer ? 1 : 0;
         }});
    // The flag is set by hand, which spares the test a whole race before EndRace.
    racer.isRacing = true;
    racer.EndRace();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(racer.isRacing);
    EXPECT_FALSE(racer.currentTerrain);
}

// Walks through three states in order: no profile, a profile with an empty icon, and a profile
// with an icon. Only the last one may overwrite the icon that the record already holds.
TEST_F(RacersTest, ThePlayersRecordTakesTheCoachIconOfTheLocalProfileWhenItHasOne) {
    Character& racer = NewRacer();
    racer.isPlayer = true;
    racer.LinkedCharacterData()->pickedCoachIcon = "coachicon_base_happy";
    racer.userProfile = nullptr;  // no social service in this test
    racer.SetPlayerCharacterData();
    EXPECT_EQ(racer.LinkedCharacterData()->pickedCoachIcon, "coachicon_base_happy");
    racer.userProfile = std::make_shared<social::QuorvaneSocialProfile>();
    racer.SetPlayerCharacterData();
    EXPECT_EQ(racer.LinkedCharacterData()->pickedCoachIcon, "coachicon_base_happy")
        << "a profile without an icon leaves the record's";
    racer.userProfile->icon = "coachicon_whistle";
    racer.SetPlayerCharacterData();
    EXPECT_EQ(racer.LinkedCharacterData()->pickedCoachIcon, "coachicon_whistle");
}

TEST_F(RacersTest, ASetUpGoesOnWhileTheLocalProfileHasNoIcon) {
    Character& player = NewRacer();
    player.isPlayer = true;
    Character& opponent = NewRacer();
    // Both kinds of racer get a profile whose icon is empty, because the player and an opponent
    // could take different paths through the set-up.
    for (Character* racer : {&player, &opponent}) {
        racer->userProfile = std::make_shared<social::QuorvaneSocialProfile>();
        racer->SetupCharacterForRace();
    }
    RunFrames(2);
    EXPECT_FALSE(player.IsSettingCharacter()) << "the race does not wait for an icon";
    EXPECT_FALSE(opponent.IsSettingCharacter());
}

TEST_F(RacersTest, TheRacerInputRecordKeepsItsRules) {
    // The power is cut towards zero and not rounded or floored: 7.99 becomes 7, and -2.5 becomes
    // -2 where a floor would give -3.
    const CharacterData made(10, 7.99f, 1, 2, 3, 4, nullptr, 2, nullptr, "Bo", "");
    EXPECT_EQ(made.powerLevel, 7);
    EXPECT_EQ(CharacterData(0, -2.5f, 1, 1, 1, 1, nullptr, 1, nullptr, "", "").powerLevel, -2);
    // The 1, 2, 3 and 4 passed to the constructor do not end up as speeds. Run and fly keep 5, the
    // value a default record has too.
    EXPECT_EQ(made.runSpeed, 5);
    EXPECT_EQ(made.flySpeed, 5);
    CharacterData data;
    EXPECT_EQ(data.GetTerrainLevels().size(), 4u);
    // Only the terrains in the list are written, so a partial update leaves the other speeds at 5.
    data.SetSpeeds({{DeterministicTerrain::Swim, 6.5f}});
    EXPECT_EQ(data.swimSpeed, 6.5f);
    EXPECT_EQ(data.runSpeed, 5);
    // None matches no speed and is ignored. The three untouched speeds still add up to 5 + 5 + 5 =
    // 15; a 9 stored in one of them would give 19.
    data.SetSpeed(DeterministicTerrain::None, 9);
    EXPECT_EQ(data.runSpeed + data.climbSpeed + data.flySpeed, 15);
}

// Both sums end in exactly one half: 2.5 goes down to 2 and 3.5 goes up to 4. Rounding halves up
// would give 3 for the first, and truncation would give 3 for the second.
TEST_F(RacersTest, PowerIsTheSumRoundedHalfToEven) {
    auto& power = engine::SceneObject::Create("Power").AddComponent<CharacterPower>();
    power.SetCharacterPower(1.25f, 1.25f, 0, 0);
    EXPECT_EQ(power.PowerLevel(), 2);
    power.SetCharacterPower(1.25f, 1.25f, 1, 0);
    EXPECT_EQ(power.PowerLevel(), 4);
}

TEST_F(RacersTest, AChampsBonesAreFoundByNameAndTheRootStandsInForOthers) {
    Character& racer = NewRacer();
    CharacterEquipmentGraphics* bones = racer.characterEquipmentGraphics.Get();
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->GetBoneByName("Head")->GetSceneObject().Name(), "Head");
    EXPECT_EQ(bones->GetBoneByName("HandR")->GetSceneObject().Name(), "HandR");
    // An unknown name gives the root bone and not null, so a caller cannot tell a missing bone
    // from the pointer being null; it has to compare with rootBone.
    EXPECT_EQ(bones->GetBoneByName("Tail"), bones->rootBone.Get());
}

TEST_F(RacersTest, ChampViewsHoldOneTextureAndTheirOwnChampAloneOnTheViewLayer) {
    engine::SceneObject& root = engine::Addressables::Instantiate("race/characters/characters");
    root.SetActive(true);
    auto* views = root.Find("ChampViews")->GetComponent<DynamicCharacterManager>();
    RunFrames(1);
    // A height of 0 makes the whole size unusable. The width of 512 is dropped as well, and the
    // view takes 256.
    DynamicCharacterRenderer& a = views->Get({.width = 512, .height = 0});
    EXPECT_EQ(a.CurrentWidth(), 256);
    EXPECT_EQ(a.RenderTexture()->Width(), 256);
    // Setting the same size twice and then a new one must not add the hooks again. The camera
    // events are shared by all cameras, so a count of 1 below proves that this view is hooked
    // once.
    a.SetResolution(128, 128);
    a.SetResolution(128, 128);
    a.SetResolution(300, 200);
    EXPECT_EQ(a.RenderTexture()->Width(), 300);
    EXPECT_EQ(engine::render::Camera::OnPreCull().Count(), 1u);
    EXPECT_EQ(engine::render::Camera::OnPostRender().Count(), 1u);

    DynamicCharacterRenderer& b = views->Get({.width = 64, .height = 64});
    ASSERT_NE(&a, &b);
    const int viewLayer = engine::Layers::NameToLayer("CharacterNoCollision");
    // Both views listen to the same event and have to check which camera is about to render. For
    // camera a only the champ of a moves to the view layer, so b's champ stays out of the picture;
    // the post-render call puts it back on layer 0.
    engine::render::Camera::OnPreCull().Invoke(*a.ViewCamera());
    EXPECT_EQ(a.UIDisplayer()->Layer(), viewLayer);
    EXPECT_EQ(b.UIDisplayer()->Layer(), 0);
    engine::render::Camera::OnPostRender().Invoke(*a.ViewCamera());
    EXPECT_EQ(a.UIDisplayer()->Layer(), 0);

    // Outside a game the view cannot find its manager: it drops its hooks and texture only.
    a.Dispose();
    EXPECT_TRUE(views->IsLent(a));
    EXPECT_FALSE(a.RenderTexture());
    // Returning the view through the manager is what ends the loan. A second return of the same
    // view changes nothing, and b stays lent with its single hook.
    views->Dispose(a);
    EXPECT_FALSE(views->IsLent(a));
    views->Dispose(a);
    EXPECT_TRUE(views->IsLent(b));
    EXPECT_EQ(engine::render::Camera::OnPreCull().Count(), 1u);
    // A view taken again reuses a pooled texture of its size.
    views->Dispose(b);
    // Measured after b has given its texture back. Taking a view of the same size must lower the
    // count by one, which a newly made texture would not do.
    const size_t pooled = engine::render::Texture::TemporaryPoolSize();
    DynamicCharacterRenderer& c = views->Get({.width = 64, .height = 64});
    EXPECT_EQ(engine::render::Texture::TemporaryPoolSize(), pooled - 1);
    views->Dispose(c);
}

}  // namespace
}  // namespace game
