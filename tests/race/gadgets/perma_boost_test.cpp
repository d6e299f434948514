// The perma-boost effects on a racer: shown at a bonus's start, hidden after their delays at its
// end, and the boosts that fired kept for the end-of-race analytics.
#include <gtest/gtest.h>

#include <map>

#include "engine/render/particles.h"
#include "engine/scene/scene_object.h"
#include "gadget_fixture.h"
#include "race/gadgets/permaboost/perma_boost_behaviours.h"
#include "race/gadgets/permaboost/perma_boost_controller.h"
#include "race/opponents/character_data.h"
#include "race/simulation/permaboost/permaboost_nodes.h"
#include "race/simulation/permaboost/permaboost_tables.h"
#include "support/allocation_counter.h"
#include "ui/service/tweens/frame_routine_helper.h"

namespace game::testing {
namespace {

using deterministic::DeterministicTerrain;
using deterministic::PermaBoostBonusMode;
using permaboost::PermaBoostController;

// The fixture wires a PermaBoostController by hand onto the character that GadgetTest supplies,
// with one graphic entry for each of two bonus modes and a single linked boost. The tests then
// drive it through the character's event bus or call it directly, and read the result from the
// effects' active flags. The raw pointers it keeps are borrowed from the scene.
class PermaBoostTest : public GadgetTest {
protected:
    void SetUp() override {
        GadgetTest::SetUp();
        engine::SceneObject& racer = character->GetSceneObject();
        // The racer stays off while it is wired, so the controller is first active at the end of
        // SetUp, when its parameters, effects and linked data are in place.
        racer.SetActive(false);
        for (const char* name : {"StartFx", "EndFxA", "EndFxB"}) {
            fx[name] = &engine::SceneObject::Create(name, &racer.GetTransform());
        }
        trail = &fx["StartFx"]->AddComponent<engine::render::TrailRenderer>();
        // A time other than 0, so that the wipe to 0 at a boost's end can be seen.
        trail->time = 0.5f;
        controller = &racer.AddComponent<PermaBoostController>();
        controller->character = character;
        // The work on this reference ends before the second emplace_back, since a container that
        // grows may move its elements and leave an earlier reference dangling.
        auto& start = controller->_permaBoostGraphicParameters.emplace_back();
        start.permaBoostType = engine::TypeReference::Of<permaboost::StartRacePermaBoost>();
        // Mode 0 is the entry a Start bonus shows and mode 1, below, the one an End bonus shows.
        // TryFindPermaBoostData looks entries up by the same number.
        start.permaBoostBonusMode = 0;
        start.boostFxs = {{fx["StartFx"], 0.5f}};
        auto& end = controller->_permaBoostGraphicParameters.emplace_back();
        end.permaBoostType = engine::TypeReference::Of<permaboost::EndRacePermaBoost>();
        end.permaBoostBonusMode = 1;
        // The delays lie far apart so that a moment exists, at 0.5 s, when the first effect is
        // hidden and the second still shown.
        end.boostFxs = {{fx["EndFxA"], 0.2f}, {fx["EndFxB"], 1.0f}};
        auto data = std::make_shared<CharacterData>();
        deterministic::SerializedPermaBoostItem row;
        row.ITEM_ID = "start_run";
        row.TYPE = "start";
        row.CURRENT_TERRAIN = "RUN";
        // The row is filled in code and not loaded, so its after-load step is called by hand,
        // before the item is built from it.
        row.OnAfterDeserialize();
        data->permaBoostItems.push_back(
            std::make_shared<deterministic::PermaBoostLeveledItemData>(row, 2));
        character->SetLinkedCharacterData(data);
        racer.SetActive(true);
    }
    // The event type is named at the call and the argument types are deduced. Handlers run inside
    // the dispatch: tests read the effects straight after Send, with no frame between.
    template <class E, class... A>
    void Send(A... arguments) {
        character->EventBus().DispatchEvent(std::make_shared<E>(arguments...));
    }

    // Use only the names created in SetUp: operator[] adds a null pointer for an unknown one, and
    // the tests dereference what they get.
    std::map<std::string, engine::SceneObject*> fx;
    engine::render::TrailRenderer* trail = nullptr;
    PermaBoostController* controller = nullptr;
};

TEST_F(PermaBoostTest, AStartBonusShowsItsEffectsAndCountsItsBoostOncePerFiring) {
    EXPECT_FALSE(fx["StartFx"]->ActiveSelf()) << "hidden from the start";
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    EXPECT_TRUE(fx["StartFx"]->ActiveSelf());
    EXPECT_FLOAT_EQ(trail->time, 0.5f) << "the streak runs for its authored time";
    ASSERT_EQ(controller->AnalyticsRaceBoost.size(), 1u);
    EXPECT_EQ(controller->AnalyticsRaceBoost[0]->ItemID(), "start_run");
    Send<deterministic::PermaBoostSpeedExitEvent>(PermaBoostBonusMode::Start);
    // No frame has run since the exit, so the wipe does not wait for the hide delay.
    EXPECT_EQ(trail->time, 0) << "the streak is wiped at once";
    // The two waits straddle the 0.5 s delay: 0.3 s falls short of it, 0.6 s is past it.
    RunSeconds(0.3);
    EXPECT_TRUE(fx["StartFx"]->ActiveSelf()) << "it stays for its end delay";
    RunSeconds(0.3);
    EXPECT_FALSE(fx["StartFx"]->ActiveSelf());
    // A second bonus on the same terrain is a second firing; another terrain is none.
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Swim,
                                                   PermaBoostBonusMode::Start);
    // One from the first bonus, one from the second on Run and none from Swim. The exit between
    // them does not empty the list.
    EXPECT_EQ(controller->AnalyticsRaceBoost.size(), 2u);
}

TEST_F(PermaBoostTest, AnEnterSoonAfterAnExitKeepsTheEffectsShown) {
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    Send<deterministic::PermaBoostSpeedExitEvent>(PermaBoostBonusMode::Start);
    RunSeconds(0.2);
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    // The exit's hide was due 0.5 s after it. The new enter comes at 0.2 s and this wait ends at
    // 1.2 s, so a hide still pending would have shown itself.
    RunSeconds(1);
    EXPECT_TRUE(fx["StartFx"]->ActiveSelf()) << "the earlier exit's hide was cleared";
}

TEST_F(PermaBoostTest, TheEndCallbackRunsOnceAfterTheLongestDelay) {
    auto* parameters = controller->TryFindPermaBoostData(1);
    ASSERT_NE(parameters, nullptr);
    parameters->SetFxsActive(true, TrackTerrain::RUN, controller);
    int ends = 0;
    parameters->HideWithDelay([&ends] { ++ends; });
    RunSeconds(0.5);
    EXPECT_FALSE(fx["EndFxA"]->ActiveSelf());
    EXPECT_TRUE(fx["EndFxB"]->ActiveSelf());
    EXPECT_EQ(ends, 0);
    // This brings the total to 1.2 s, past the second effect's 1.0 s. The callback belongs to the
    // whole entry, so two hidden effects still give one call.
    RunSeconds(0.7);
    EXPECT_FALSE(fx["EndFxB"]->ActiveSelf());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(controller->TryFindPermaBoostData(7), nullptr) << "a mode without parameters";
}

// The finish ends every racer's boosts in the frame that opens the leaderboard, so ending one
// makes nothing once the race has run its routines.
TEST_F(PermaBoostTest, TheFinishEndsTheShownBoostsWithoutAllocating) {
    if (!engine::testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    controller->OnSetRaceTesting(*character);
    // A race has run many routines before its finish: here a boost's end and its hides, let go
    // by the runner as its sweep does, leave their blocks to the pool.
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    controller->ForceEndPermaBoosts();
    // Longer than the 0.5 s delay, so the warm-up's hide has run to its end before the routines
    // are stopped.
    RunSeconds(0.6);
    pellwick::zemtweener::FrameRoutineHelper::StopAllFrameRoutines();
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    RunFrames(3);
    RunUntilLanded();
    // With no effect shown, ending the boosts would have nothing to do and a count of 0 would
    // prove nothing.
    ASSERT_TRUE(fx["StartFx"]->ActiveSelf());
    size_t allocations = 0;
    {
        // The counter has a scope of its own, and its count is copied out before the checks, so
        // what the expectations allocate is not measured.
        const engine::testing::AllocationCounter counter;
        controller->ForceEndPermaBoosts();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(trail->time, 0) << "the streak is wiped at once";
    RunSeconds(0.3);
    EXPECT_TRUE(fx["StartFx"]->ActiveSelf()) << "it stays for its end delay";
    RunSeconds(0.3);
    EXPECT_FALSE(fx["StartFx"]->ActiveSelf());
}

TEST_F(PermaBoostTest, AnEndBonusDuringAStartOneLeavesTheStartEffectsUntilTheirOwnExit) {
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::Start);
    Send<deterministic::PermaBoostSpeedEnterEvent>(DeterministicTerrain::Run,
                                                   PermaBoostBonusMode::End);
    RunFrames(3);
    EXPECT_TRUE(fx["StartFx"]->ActiveSelf());
    EXPECT_TRUE(fx["EndFxA"]->ActiveSelf());
    Send<deterministic::PermaBoostSpeedExitEvent>(PermaBoostBonusMode::Start);
    RunSeconds(0.6);
    EXPECT_FALSE(fx["StartFx"]->ActiveSelf());
    // Its delay is only 0.2 s, so had the Start exit ended this entry too, it would be hidden by
    // now.
    EXPECT_TRUE(fx["EndFxA"]->ActiveSelf());
}

}  // namespace
}  // namespace game::testing
