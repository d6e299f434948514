/*
 * Runs the spinning row of cup pictures frame by frame and checks its random draws and its final
 * rest. The fixture wires the row by hand from bare scene objects, without a prefab. Tests give it
 * pictures with Init before they call Roll or RandomSprite. The last test uses only the row's root
 * object, as the home of a separate controller for progress icons.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/road/champion_league_cups_page.h"
#include "support/engine_test.h"

namespace game {
namespace {

using engine::SceneObject;
using engine::ui::RectTransform;

/// The cups page's spinning row: three slots, each an image under a holder.
class CupsRollTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = &SceneObject::Create("Row", engine::TypeOf<RectTransform>(), nullptr);
        row = &root->AddComponent<ElementRollUiController>();
        for (int i = 0; i < 3; ++i) {
            // Slot i sits at (i - 1) times the spacing, so the three stand at minus one spacing, 0
            // and plus one spacing, and slot 1 is the centre where the final cup must stop.
            auto& slotObject =
                SceneObject::Create("Slot", engine::TypeOf<RectTransform>(), &root->GetTransform());
            auto& holder = SceneObject::Create("Holder", engine::TypeOf<RectTransform>(),
                                               &slotObject.GetTransform());
            auto& slot = slotObject.AddComponent<ElementToRoll>();
            slot.holderTransform = &holder.GetTransform();
            slot.iconImage = &holder.AddComponent<engine::ui::Image>();
            static_cast<RectTransform&>(slotObject.GetTransform())
                .SetAnchoredPosition({(i - 1) * row->elementSpacing, 0});
            row->elementToRolls.emplace_back(&slot);
        }
        RunFrames(1);
    }
    void TearDown() override {
        // The slots and holders hang below the root, so only the root is destroyed, and that while
        // the engine fixture is still up.
        engine::Object::DestroyImmediate(root);
        EngineTest::TearDown();
    }
    float X(int slot) const {
        return row->elementToRolls[slot]->RectTransform().AnchoredPosition().x;
    }

    SceneObject* root = nullptr;
    ElementRollUiController* row = nullptr;
};

TEST_F(CupsRollTest, ConsecutivePicturesDiffer) {
    row->Init({"kit/star", "kit/check", "kit/info", "kit/plus"});
    std::string previous = row->RandomSprite();
    for (int i = 0; i < 200; ++i) {
        const std::string next = row->RandomSprite();
        EXPECT_NE(next, previous);
        previous = next;
    }
}

TEST_F(CupsRollTest, OneOrTwoPicturesStillGiveAPicture) {
    // Drawing a picture other than the previous and the locked final one must end even when no
    // such picture exists.
    for (const std::vector<std::string>& sprites :
         {std::vector<std::string>{"kit/star"}, std::vector<std::string>{"kit/star", "kit/check"}}) {
        row->Init(sprites);
        row->Roll(sprites.back());
        // Seconds become frames at 60 a second, and the 5 spare frames carry the row past the end
        // of its roll.
        RunFrames(static_cast<int>(row->duration * 60) + 5);
        for (int i = 0; i < 10; ++i) EXPECT_FALSE(row->RandomSprite().empty());
        RunFrames(240);
    }
}

TEST_F(CupsRollTest, TheRollLastsItsTimeAndStopsOnTheFinalCupCentred) {
    row->Init({"kit/star", "kit/check", "kit/info", "kit/plus", "kit/close"});
    row->Roll("kit/info");
    const double start = engine::Clock::Time();
    ASSERT_TRUE(row->IsRolling());
    int frames = 0;
    // The cap of 1800 frames, or 30 seconds, turns a roll that never stops into a failed check
    // instead of a hung test.
    while (row->IsRolling() && frames < 60 * 30) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(row->IsRolling());
    EXPECT_GE(engine::Clock::Time() - start, row->duration);
    EXPECT_EQ(row->elementToRolls[1]->Sprite(), "kit/info");
    EXPECT_NEAR(X(1), 0, 0.5f);
    EXPECT_NEAR(X(0), -row->elementSpacing, 0.5f);
    EXPECT_NEAR(X(2), row->elementSpacing, 0.5f);
    // The final cup stays locked to slot 1: no other slot draws it.
    for (int i = 0; i < 100; ++i) EXPECT_NE(row->RandomSprite(), "kit/info");
}

TEST_F(CupsRollTest, ProgressIconsAreDoneUpToTheCountAndDoingAtIt) {
    auto& controller = root->AddComponent<ProgressIconStateController>();
    for (int i = 0; i < 4; ++i)
        controller.icons.emplace_back(
            &SceneObject::Create("Icon", &root->GetTransform()).AddComponent<ProgressIcon>());
    // A count of 2 means icons 0 and 1 are done; icon 2, at the count itself, is not done yet.
    controller.Set(2, false);
    const bool done[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(controller.icons[i]->IsDone(), done[i]) << i;
    // Animated, the newly done icon turns done over the sequence, not at once.
    controller.Set(3, true);
    EXPECT_FALSE(controller.icons[2]->IsDone());
    RunFrames(30);
    EXPECT_TRUE(controller.icons[2]->IsDone());
    // Reset leaves the icons done, not cleared, even icon 3 that no Set call had completed.
    controller.Reset();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(controller.icons[i]->IsDone()) << i;
}

}  // namespace
}  // namespace game
