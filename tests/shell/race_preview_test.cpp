// The rules by which race previews frame and rewrite a track.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_object.h"
#include "shell/lobby/race_preview_manager.h"
#include "support/engine_test.h"

namespace game {
namespace {

class RacePreviewTest : public engine::testing::EngineTest {
protected:
    RacePreviewManager& Manager() {
        engine::SceneObject& object = engine::SceneObject::Create("Previews");
        _object = &object;
        return object.AddComponent<RacePreviewManager>();
    }
    void TearDown() override {
        if (_object) engine::Object::DestroyImmediate(_object.Get());
        EngineTest::TearDown();
    }
    engine::Ref<engine::SceneObject> _object;
};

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
        previews.replaceByBigFly = c.big;
        previews.addSmallFly = c.small;
        EXPECT_EQ(previews.PreviewSequence(c.in), c.out) << c.in << " " << c.big << c.small;
    }
}

TEST(RacePreviewFraming, TheCameraFramesTheTrackByItsHeightOrByItsLengthWhenWider) {
    // A 400 x 200 picture (aspect 2) and no outline.
    const struct {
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

}  // namespace
}  // namespace game
