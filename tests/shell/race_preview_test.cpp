// The rules by which race previews frame and rewrite a track.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/resources.h"
#include "engine/render/outline.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "progression/road/race_preview_manager.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "support/engine_test.h"

namespace game {
namespace {

// Builds a preview manager on a scene object and checks its results from outside: how it rewrites
// a track's letters, outlines and frames a generated race, swaps the weekly pictures and shares
// the lobby's one. Tests that need a manager get it through Manager(), which also notes the object
// that TearDown destroys and that serves as the parent of generated races. The framing test calls
// a static function, so it runs without the fixture.
class RacePreviewTest : public engine::testing::EngineTest {
protected:
    // Call this once per test: each call creates another object and _object remembers the latest,
    // so TearDown would miss an earlier one.
    RacePreviewManager& Manager() {
        engine::SceneObject& object = engine::SceneObject::Create("Previews");
        _object = &object;
        return object.AddComponent<RacePreviewManager>();
    }
    void TearDown() override {
        // The object goes while the engine fixture is still up, and the check covers a test that
        // never asked for a manager.
        if (_object) engine::Object::DestroyImmediate(_object.Get());
        EngineTest::TearDown();
    }
    engine::Ref<engine::SceneObject> _object;
};

// With replaceByBigFly each f becomes F; with addSmallFly each run of fly letters gets one f at
// its end. With both, ff becomes FF and then FFf, so the added letter stays small. An F already in
// the track counts as a run too: fRF gives Ff, R, Ff.
TEST_F(RacePreviewTest, FlyLettersAreRewrittenAsTheOptionsSay) {
    RacePreviewManager& previews = Manager();
    const struct {
        bool big, small;
        const char* in;
        const char* out;
    } cases[] = {{false, false, "RffS", "RffS"}, {true, false, "RffS", "RFFS"},
                 {false, true, "RffS", "RfffS"}, {true, true, "RffS", "RFFfS"},
                 {true, true, "fRF", "FfRFf"},   {true, true, "RSC", "RSC"}};
    for (const auto& c : cases) {
        // One manager serves all cases, so both options are set each time and nothing carries over
        // from the case before.
        previews.replaceByBigFly = c.big;
        previews.addSmallFly = c.small;
        EXPECT_EQ(previews.PreviewSequence(c.in), c.out) << c.in << " " << c.big << c.small;
    }
}

TEST_F(RacePreviewTest, ATrackAndItsLinesAreOutlinedInTheLookOfTheirScreen) {
    using engine::render::Outline;
    using engine::render::OutlineSettings;
    RacePreviewManager& previews = Manager();
    const auto load = [](const char* name) {
        return engine::Resources::Load<OutlineSettings>(std::string("PreviewOutlines/") + name);
    };
    previews.previewRaceTheme = engine::Resources::Load<RaceTheme>("RaceThemes/RacePreview");
    ASSERT_TRUE(previews.previewRaceTheme);
    OutlineSettings* lobby = load("LobbyTrack");
    OutlineSettings* road = load("TrophyRoadTrack");
    OutlineSettings* lobbyLines = load("LobbyStartEnd");
    OutlineSettings* roadLines = load("TrophyRoadStartEnd");
    // Without this stop a missing asset would be null on both sides of the settings comparisons
    // below, and they would pass.
    ASSERT_TRUE(lobby && road && lobbyLines && roadLines);
    previews.outlineSettings = lobby;
    previews.trophyRoadOutlineSettings = road;
    previews.lobbyStartEndOutlineSettings = lobbyLines;
    previews.trophyRoadStartEndOutlineSettings = roadLines;

    // The same manager draws for both screens, so the flag alone picks which pair of outlines is
    // used.
    for (const bool trophyRoad : {false, true}) {
        RuntimeRaceGenerationParameters parameters;
        parameters.sequence = "RRSRR";
        parameters.isRacePreview = true;
        parameters.numberOfChamps = 6;
        parameters.renderTexture = engine::render::Texture::RenderTarget(64, 32);
        parameters.raceParent = engine::Ref<engine::Transform>(&_object->GetTransform());
        // The call fills in the container, the chunks and the camera, which were left unset above.
        previews.GenerateRacePreview(parameters, trophyRoad);
        ASSERT_TRUE(parameters.raceContainer && parameters.camera) << trophyRoad;
        const auto* track = parameters.raceContainer->GetSceneObject().GetComponent<Outline>();
        ASSERT_NE(track, nullptr) << trophyRoad;
        EXPECT_EQ(track->camera.Get(), parameters.camera.Get());
        EXPECT_EQ(track->settings.Get(), trophyRoad ? road : lobby);
        // The lines carry an outline of their own, apart from the track's, and are found by name
        // under the race container.
        engine::Transform* lines = parameters.raceContainer->Find("StartAndEndLineFX");
        ASSERT_NE(lines, nullptr) << trophyRoad;
        const auto* around = lines->GetSceneObject().GetComponent<Outline>();
        ASSERT_NE(around, nullptr) << trophyRoad;
        EXPECT_EQ(around->camera.Get(), parameters.camera.Get());
        EXPECT_EQ(around->settings.Get(), trophyRoad ? roadLines : lobbyLines);
        // The frame leaves the lobby's outline width around the track on every screen.
        engine::render::MeshRenderer::Bounds box;
        // The first renderer seeds the box; merging it into a fresh box would mix in corners that
        // belong to no mesh.
        bool first = true;
        for (const auto* renderer :
             parameters.chunksContainer->GetSceneObject()
                 .GetComponentsInChildren<engine::render::MeshRenderer>(true)) {
            const auto bounds = renderer->WorldBounds();
            box.min = first ? bounds.min : glm::min(box.min, bounds.min);
            box.max = first ? bounds.max : glm::max(box.max, bounds.max);
            first = false;
        }
        // Half the box size gives the extents, and 64 by 32 is the size of the render texture
        // above. The lobby's width is used in both passes, even where the track wears the trophy
        // road's outline.
        EXPECT_FLOAT_EQ(
            parameters.camera->orthographicSize,
            RacePreviewManager::OrthographicSize(box.Size() * 0.5f, 64, 32, lobby->width));
        // Each pass removes its race before the next one generates its own under the same parent.
        previews.DestroyPreview(&parameters);
    }
}

TEST_F(RacePreviewTest, TheWeeklySwapKeepsTheOldPicturesUntilItEnds) {
    RacePreviewManager& previews = Manager();
    // Every call makes a new object, so two calls with 2200 give equal levels at different
    // addresses.
    const auto level = [](int32_t from) {
        return std::make_shared<TrophyRoadLevel>("league_master", from, from + 200, "race", "ai",
                                                 "", 0, "", "", "", "SMALL", "", "", 6);
    };
    const auto first = level(2200), second = level(2400);
    // The records are the manager's own entries: what is written through records[0] is what
    // RenderPreviews()[0] shows later.
    const auto records = previews.GetRenderPreviewsToRefresh(true);
    ASSERT_EQ(records.size(), 3u);
    records[0]->trophyRoadLevel = first;
    records[0]->renderTexture = engine::render::Texture::RenderTarget(64, 32);
    records[1]->trophyRoadLevel = second;
    records[1]->renderTexture = engine::render::Texture::RenderTarget(64, 32);
    // This copy keeps the old texture alive, so it can still be compared and asked about after the
    // manager has replaced it.
    const auto oldFirst = records[0]->renderTexture;
    std::shared_ptr<engine::render::Texture> found;
    // The level already has a record with a picture, but before the swap there is no old picture
    // to find.
    EXPECT_FALSE(previews.TryGetWeeklyPreviewTexture(*first, found));

    previews.OnWeeklyThemeAnim();
    // The leaving races find their old pictures; the new week's draw into new textures of the
    // same size.
    ASSERT_TRUE(previews.TryGetWeeklyPreviewTexture(*level(2200), found));
    // The lookup used a freshly built level, so levels are matched by their content and not by
    // their address.
    EXPECT_EQ(found, oldFirst);
    EXPECT_FALSE(previews.TryGetWeeklyPreviewTexture(*level(2600), found));
    // The successful lookup before had filled found, so a miss must clear it.
    EXPECT_EQ(found, nullptr);
    const auto& renewed = previews.RenderPreviews()[0].renderTexture;
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, oldFirst);
    EXPECT_EQ(renewed->Width(), 64);
    EXPECT_EQ(renewed->Height(), 32);
    EXPECT_FALSE(previews.IsPictureDrawn(*renewed));

    previews.OnWeeklyThemeAnimEnd();
    EXPECT_FALSE(previews.TryGetWeeklyPreviewTexture(*first, found));
    EXPECT_FALSE(previews.IsPictureDrawn(*oldFirst));
}

// The size is half the visible height: the larger of the track's half height and its half length
// times picture height over width. For a half length of 40 that is 40 * 200 / 400 = 20, which
// beats the half height of 2.
TEST(RacePreviewFraming, TheCameraFramesTheTrackByItsHeightOrByItsLengthWhenWider) {
    // A 400 x 200 picture (aspect 2) and no outline.
    const struct {
        // Half sizes: y is the height and z the length; x, the depth, has no part in the expected
        // sizes.
        glm::vec3 extents;
        float size;
    } cases[] = {
        {{1, 10, 5}, 10},  // taller than wide for the picture: framed by the height
        {{1, 2, 40}, 20},  // a long track: framed by its length, 80 / 2 = 40 high
        {{1, 5, 10}, 5},   // exactly the picture's proportions: either way the same
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(RacePreviewManager::OrthographicSize(c.extents, 400, 200, 0), c.size)
            << c.extents.y << " " << c.extents.z;
    }
    // An outline of 10 pixels on a 200 pixel high picture adds a tenth of the half height.
    EXPECT_FLOAT_EQ(RacePreviewManager::OrthographicSize({1, 10, 5}, 400, 200, 10), 11);
}

TEST_F(RacePreviewTest, TheLobbysPictureLastsAsLongAsAPreviewShowsIt) {
    RacePreviewManager& previews = Manager();
    previews.previewRaceTheme = engine::Resources::Load<RaceTheme>("RaceThemes/RacePreview");
    ASSERT_TRUE(previews.previewRaceTheme);
    previews.previewParent = engine::Ref<engine::Transform>(&_object->GetTransform());
    // Both start empty; ShowLobbyPreview creates the parameters and hands them back through the
    // pointer it is given.
    std::shared_ptr<RuntimeRaceGenerationParameters> lobby, perks;
    ASSERT_TRUE(previews.ShowLobbyPreview(lobby, "RRSRR", "", {}));
    ASSERT_TRUE(previews.ShowLobbyPreview(perks, "RRSCRR", "", {}));
    ASSERT_NE(lobby->renderTexture, nullptr);
    EXPECT_EQ(lobby->renderTexture, perks->renderTexture) << "the lobby's screens share it";
    // The pointer is already filled here, so this is the path that replaces a shown track.
    ASSERT_TRUE(previews.ShowLobbyPreview(lobby, "RRRR", "", {}));
    EXPECT_EQ(lobby->renderTexture, perks->renderTexture) << "a new track draws where it was";

    // Closed screens destroy their previews and drop them: nothing keeps the picture.
    const std::weak_ptr<engine::render::Texture> picture = lobby->renderTexture;
    // The weak pointer does not count as an owner. Both previews have to be reset, as either one's
    // parameters would keep the shared texture alive.
    for (auto* shown : {&lobby, &perks}) {
        previews.DestroyPreview(shown->get());
        shown->reset();
    }
    RunFrames(1);
    EXPECT_TRUE(picture.expired());
    ASSERT_TRUE(previews.ShowLobbyPreview(lobby, "RRSRR", "", {}));
    EXPECT_NE(lobby->renderTexture, nullptr) << "the next lobby makes it again";
    previews.DestroyPreview(lobby.get());
}

}  // namespace
}  // namespace game
